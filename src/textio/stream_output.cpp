#include "textio/stream_output.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace kavronel::textio {
namespace {

// The bytes that move the column other than by one: TAB, LF, VT, FF and CR, codes 9 to 13.
constexpr auto kMovesColumn = [](char byte) { return static_cast<unsigned char>(byte) - 9u < 5u; };

// Whether no byte of bytes is below 16, eight at a time: then none of them moves the column
// otherwise.
bool AllAtLeastSixteen(std::string_view bytes) {
  constexpr std::uint64_t kTopBits = 0xF0F0F0F0F0F0F0F0;
  constexpr std::uint64_t kOnes = 0x0101010101010101;
  constexpr std::uint64_t kHighs = 0x8080808080808080;
  std::uint64_t word;
  for (; bytes.size() >= sizeof word; bytes.remove_prefix(sizeof word)) {
    std::memcpy(&word, bytes.data(), sizeof word);
    const std::uint64_t top = word & kTopBits;
    if (((top - kOnes) & ~top & kHighs) != 0) return false;
  }
  for (char byte : bytes) {
    if (static_cast<unsigned char>(byte) < 16) return false;
  }
  return true;
}

}  // namespace

void StreamOutput::Write(std::string_view bytes) {
  if (AllAtLeastSixteen(bytes)) {
    pending_.append(bytes);
    column_ = static_cast<std::uint8_t>(column_ + bytes.size());
    return;
  }
  while (!bytes.empty()) {
    // Bytes up to the next one that moves the column otherwise go out as they are, one column
    // each.
    const auto run = static_cast<std::size_t>(
        std::find_if(bytes.begin(), bytes.end(), kMovesColumn) - bytes.begin());
    pending_.append(bytes.substr(0, run));
    column_ = static_cast<std::uint8_t>(column_ + run);
    if (run == bytes.size()) return;
    const char byte = bytes[run];
    bytes.remove_prefix(run + 1);
    switch (byte) {
      case '\r':
      case '\n':
        pending_ += "\r\n";
        column_ = 0;
        break;
      case '\t':
        pending_ += byte;
        column_ = static_cast<std::uint8_t>((column_ / kTabStop + 1) * kTabStop);
        break;
      default:  // '\v' and '\f'
        pending_ += byte;
        column_ = 0;
        break;
    }
  }
}

void StreamOutput::EndLine() {
  pending_ += "\r\n";
  column_ = 0;
}

void StreamOutput::Finish() {
  if (pending_.empty()) return;
  if (terminalText_) {
    console_.WriteTerminalText(pending_, true);
  } else {
    console_.WriteStandardOutput(pending_);
  }
  pending_.clear();
}

}  // namespace kavronel::textio
