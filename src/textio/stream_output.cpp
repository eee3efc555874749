#include "textio/stream_output.h"

namespace kavronel::textio {
void StreamOutput::Write(std::string_view bytes) {
  for (char byte : bytes) {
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
      case '\v':
      case '\f':
        pending_ += byte;
        column_ = 0;
        break;
      default:
        pending_ += byte;
        ++column_;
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
  console_.WriteStandardOutput(pending_);
  pending_.clear();
}

}  // namespace kavronel::textio
