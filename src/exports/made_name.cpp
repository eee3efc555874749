#include "exports/made_name.h"

#include <algorithm>
#include <cstring>

#include "platform/shared/byte_chunk.h"

namespace kavronel::exports {
namespace {

bool IsLetter(char character) {
  return (character >= 'A' && character <= 'Z') || (character >= 'a' && character <= 'z');
}

using platform::ByteChunk;
using platform::kChunkBytes;

// Sixteen bytes as a made name holds them: letters, digits and "_" as they are, every other "_".
// A byte's bit 20h set makes an upper-case letter the lower-case one and no other byte a letter.
ByteChunk Made(ByteChunk bytes) {
  const auto kept = reinterpret_cast<ByteChunk>(((bytes | 0x20) - 'a' < 26) | (bytes - '0' < 10) |
                                                (bytes == '_'));
  return (bytes & kept) | ('_' & ~kept);
}

// Whether text is a decimal number as a decoration writes it: no leading zero, but "0" itself.
bool IsDecoratedNumber(std::string_view text) {
  return !text.empty() && text.size() <= 19 && (text.size() == 1 || text.front() != '0') &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The name of "name@N" with N a decorated number and name without "@", or none.
std::optional<std::string_view> BeforeNumber(std::string_view name) {
  const std::size_t at = name.rfind('@');
  if (at == std::string_view::npos || at == 0 || !IsDecoratedNumber(name.substr(at + 1))) {
    return std::nullopt;
  }
  const std::string_view before = name.substr(0, at);
  if (before.find('@') != std::string_view::npos) return std::nullopt;
  return before;
}

std::optional<std::string_view> StdcallName(std::string_view name) {
  const std::optional<std::string_view> before = BeforeNumber(name);
  if (!before || name.front() == '@') return std::nullopt;
  // "_@8" is no stdcall name of a procedure named "": it keeps its underscore.
  return before->size() > 1 && before->front() == '_' ? before->substr(1) : *before;
}

}  // namespace

std::string_view Undecorated(std::string_view name) {
  if (name.starts_with('@')) {  // fastcall
    if (const auto before = BeforeNumber(name.substr(1))) return *before;
    return name;
  }
  if (const std::size_t at = name.rfind("@@");
      at != std::string_view::npos && at != 0 && IsDecoratedNumber(name.substr(at + 2)) &&
      name.substr(0, at).find('@') == std::string_view::npos) {  // vectorcall
    return name.substr(0, at);
  }
  if (const auto stdcall = StdcallName(name)) return *stdcall;
  if (name.size() > 1 && name.front() == '_') return name.substr(1);  // cdecl
  return name;
}

std::optional<std::uint64_t> StdcallBytes(std::string_view name) {
  if (!StdcallName(name)) return std::nullopt;
  std::uint64_t bytes = 0;
  for (const char digit : name.substr(name.rfind('@') + 1)) {
    bytes = bytes * 10 + static_cast<std::uint64_t>(digit - '0');
  }
  return bytes;
}

std::size_t PutMadeName(std::string_view text, std::size_t longest, char* out) {
  std::size_t length = 0;
  if (text.empty() || !IsLetter(text.front())) out[length++] = 'X';
  const std::size_t taken = std::min(text.size(), longest - length);
  // Names are made sixteen bytes a step, and a chunk's worth always fits below longest. The last
  // sixteen bytes are made again where the length is no multiple; a name shorter than that goes
  // through a chunk of its own, so that neither text nor out is passed.
  char* const made = out + length;
  std::size_t at = 0;
  for (; at + kChunkBytes <= taken; at += kChunkBytes) {
    platform::StoreChunk(made + at, Made(platform::LoadChunk(text.data() + at)));
  }
  if (at == taken) return length + taken;
  if (taken > kChunkBytes) {
    const std::size_t lastChunk = taken - kChunkBytes;
    platform::StoreChunk(made + lastChunk, Made(platform::LoadChunk(text.data() + lastChunk)));
  } else {
    char bytes[kChunkBytes] = {};
    std::memcpy(bytes, text.data(), taken);
    const ByteChunk chunk = Made(platform::LoadChunk(bytes));
    std::memcpy(made, &chunk, taken);
  }
  return length + taken;
}

}  // namespace kavronel::exports
