// Printed text as a stream of bytes on redirected standard output: CR and LF go out as CR LF,
// there is no wrap, and the print column is a counter of 8 bits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

#include "platform/console/console.h"
#include "textio/low_bytes.h"
#include "textio/output.h"
#include "textio/text.h"

namespace kavronel::textio {

class StreamOutput final {
 public:
  explicit StreamOutput(platform::Console& console)
      : console_(console), pending_(new char[kPendingRoom]) {}

  void SetWidth(int width) { width_ = width; }
  // Standard output is a terminal: the bytes go to it as text that cannot control it.
  void ShowAsTerminalText() { terminalText_ = true; }

  int Width() const { return width_; }
  int Column() const { return column_; }
  void Write(std::string_view bytes) {
    // The usual print, inline: room to spare, copied and checked in one pass.
    if (2 * bytes.size() + 4 <= kPendingRoom - size_ &&
        !CopyTellingLow<kBelowSixteen>(pending_.get() + size_, bytes)) {
      size_ += bytes.size();
      column_ = static_cast<std::uint8_t>(column_ + bytes.size());
      return;
    }
    WriteEach(bytes);
  }
  void EndLine();
  // count spaces, at most a zone's: sixteen are copied at once, the count kept.
  void WriteSpaces(std::size_t count) {
    static constexpr char kSpaces[] = "                ";
    constexpr std::size_t kCopied = sizeof kSpaces - 1;
    static_assert(kCopied >= kPrintZoneWidth);
    if (kCopied > kPendingRoom - size_) {
      WriteEach(std::string_view(kSpaces, count));
      return;
    }
    std::memcpy(pending_.get() + size_, kSpaces, kCopied);
    size_ += count;
    column_ = static_cast<std::uint8_t>(column_ + count);
  }

  // Hands everything one print call produced to standard output in one write. A failure can
  // only come in a later call, so all that was printed before it is out first.
  void Finish();

 private:
  // Room for what one print call makes of a text: a line end, the text with each CR or LF as
  // two bytes, a line end, a zone of spaces.
  static constexpr std::size_t kPendingRoom = 4 * kMaxTextLength;

  void WriteEach(std::string_view bytes);  // the general case
  void Put(std::string_view bytes);

  platform::Console& console_;
  int width_ = 80;
  std::uint8_t column_ = 0;
  bool terminalText_ = false;
  std::unique_ptr<char[]> pending_;
  std::size_t size_ = 0;
};

}  // namespace kavronel::textio
