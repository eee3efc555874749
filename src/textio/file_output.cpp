#include "textio/file_output.h"

#include <cstdint>
#include <span>

namespace kavronel::textio {
namespace {

constexpr char kCtrlZ = 0x1A;
constexpr auto kFirstCountedByte = static_cast<unsigned char>(' ');

}  // namespace

void FileOutput::Count(std::string_view bytes) {
  for (char byte : bytes) {
    if (byte == '\r') {
      record_.printColumn = 0;
    } else if (static_cast<unsigned char>(byte) >= kFirstCountedByte) {
      ++record_.printColumn;
    }
  }
}

void FileOutput::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    char byte = bytes.front();
    bytes.remove_prefix(1);
    // A device would take Ctrl-Z as the end of the data.
    if (record_.characterDevice && byte == kCtrlZ) continue;
    Count({&byte, 1});
    record_.buffer[static_cast<std::size_t>(record_.position++)] = static_cast<std::uint8_t>(byte);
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

void FileOutput::EndLine() {
  Write("\r\n");
  if (record_.characterDevice) files_.FlushBuffer(record_);
}

}  // namespace kavronel::textio
