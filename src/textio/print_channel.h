// One place that printed bytes go: the screen, redirected standard output or a file. The layout
// of print zones and lines is worked out on top of it, the same for all three.
#pragma once

#include <cstddef>
#include <string_view>

#include "textio/file_record.h"

namespace kavronel::textio {

inline constexpr int kPrintZoneWidth = 14;
// A TAB moves the print column on to the next multiple of this.
inline constexpr int kTabStop = 8;

class PrintChannel {
 public:
  virtual int Width() const = 0;   // the line width W; kNoWidthLimit (255) means no limit
  virtual int Column() const = 0;  // the print column p
  virtual void Write(std::string_view bytes) = 0;
  virtual void EndLine() = 0;  // the channel's line end; the print column becomes 0

 protected:
  ~PrintChannel() = default;
};

// Whether length columns fit on the rest of the line; when they do not and the line holds
// anything, a line end is written. A template, so that the calls on a known kind of channel go
// straight to it.
template <class Channel>
bool FitTest(Channel& channel, std::size_t length) {
  const int width = channel.Width();
  if (width == kNoWidthLimit) return true;
  const int column = channel.Column();
  constexpr std::size_t kLongestFit = 255;
  if (length <= kLongestFit && column <= width &&
      static_cast<std::size_t>(width - column) >= length) {
    return true;
  }
  if (column > 0) channel.EndLine();
  return false;
}

}  // namespace kavronel::textio
