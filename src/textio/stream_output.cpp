#include "textio/stream_output.h"

#include <algorithm>

namespace kavronel::textio {
namespace {

// The bytes that move the column other than by one.
constexpr auto kMovesColumn = [](char byte) {
  return byte == '\r' || byte == '\n' || byte == '\t' || byte == '\v' || byte == '\f';
};

}  // namespace

void StreamOutput::Write(std::string_view bytes) {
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
