#include "textio/file_output.h"

#include <cstdint>
#include <cstring>
#include <span>

namespace kavronel::textio {
namespace {

constexpr char kCtrlZ = 0x1A;
constexpr auto kFirstCountedByte = static_cast<unsigned char>(' ');

}  // namespace

void FileOutput::Count(std::string_view bytes) {
  std::uint8_t column = record_.printColumn;
  // Eight bytes at a time while none of them is below 32.
  while (bytes.size() >= sizeof(std::uint64_t)) {
    std::uint64_t word;
    std::memcpy(&word, bytes.data(), sizeof word);
    if (HoldsLowByte<kBelowThirtyTwo>(word)) break;
    column = static_cast<std::uint8_t>(column + sizeof word);
    bytes.remove_prefix(sizeof word);
  }
  for (char byte : bytes) {
    if (byte == '\r') {
      column = 0;
    } else if (static_cast<unsigned char>(byte) >= kFirstCountedByte) {
      ++column;
    }
  }
  record_.printColumn = column;
}

void FileOutput::WriteEach(std::string_view bytes) {
  while (!bytes.empty()) {
    // A device would take Ctrl-Z as the end of the data. Its buffer holds one byte, so each
    // byte passes this test.
    if (record_.characterDevice && bytes.front() == kCtrlZ) {
      bytes.remove_prefix(1);
      continue;
    }
    // As much as the buffer has room for goes in at once.
    const std::string_view run =
        bytes.substr(0, static_cast<std::size_t>(record_.bufferSize - record_.position));
    bytes.remove_prefix(run.size());
    Count(run);
    std::memcpy(record_.buffer.data() + record_.position, run.data(), run.size());
    record_.position += static_cast<int>(run.size());
    if (record_.position < record_.bufferSize) continue;
    files_.FlushBuffer(record_);
    if (!record_.characterDevice && bytes.size() >= static_cast<std::size_t>(record_.bufferSize)) {
      Count(bytes);
      files_.WriteDirect(
          record_, std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
      return;
    }
  }
}

void FileOutput::EndLineEach() {
  Write("\r\n");
  if (record_.characterDevice) files_.FlushBuffer(record_);
}

}  // namespace kavronel::textio
