#include "textio/stream_output.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace kavronel::textio {
namespace {

// The bytes that move the column other than by one: TAB, LF, VT, FF and CR, codes 9 to 13.
constexpr auto kMovesColumn = [](char byte) { return static_cast<unsigned char>(byte) - 9u < 5u; };

}  // namespace

void StreamOutput::Put(std::string_view bytes) {
  if (bytes.empty()) return;  // an empty text may have no bytes to point to
  std::memcpy(pending_.get() + size_, bytes.data(), bytes.size());
  size_ += bytes.size();
}

void StreamOutput::WriteEach(std::string_view bytes) {
  // Room for the bytes, each CR or LF going out as two, and for a line end after them. Only
  // bytes longer than any text can run short of it: they go out in parts, as a CR or LF does not
  // depend on the byte before it.
  if (2 * bytes.size() + 4 > kPendingRoom - size_) {
    Finish();
    for (; bytes.size() > kMaxTextLength; bytes.remove_prefix(kMaxTextLength)) {
      WriteEach(bytes.substr(0, kMaxTextLength));
    }
  }
  // No byte below 16: then none of them moves the column otherwise.
  if (!HoldsLowBytes<kBelowSixteen>(bytes)) {
    Put(bytes);
    column_ = static_cast<std::uint8_t>(column_ + bytes.size());
    return;
  }
  while (!bytes.empty()) {
    // Bytes up to the next one that moves the column otherwise go out as they are, one column
    // each.
    const auto run = static_cast<std::size_t>(
        std::find_if(bytes.begin(), bytes.end(), kMovesColumn) - bytes.begin());
    Put(bytes.substr(0, run));
    column_ = static_cast<std::uint8_t>(column_ + run);
    if (run == bytes.size()) return;
    const char byte = bytes[run];
    bytes.remove_prefix(run + 1);
    switch (byte) {
      case '\r':
      case '\n':
        Put("\r\n");
        column_ = 0;
        break;
      case '\t':
        Put({&byte, 1});
        column_ = static_cast<std::uint8_t>((column_ / kTabStop + 1) * kTabStop);
        break;
      default:  // '\v' and '\f'
        Put({&byte, 1});
        column_ = 0;
        break;
    }
  }
}

void StreamOutput::EndLine() {
  Put("\r\n");
  column_ = 0;
}

void StreamOutput::Finish() {
  if (size_ == 0) return;
  const std::string_view pending(pending_.get(), size_);
  if (terminalText_) {
    console_.WriteTerminalText(pending, true);
  } else {
    console_.WriteStandardOutput(pending);
  }
  size_ = 0;
}

}  // namespace kavronel::textio
