/*
 * Tells whether a text fits on the rest of the line, ending a line already begun when it does not.
 */
#include "textio/file_record.h"
#include "textio/print_channel.h"

namespace kavronel::textio {

bool FitTest(PrintChannel& channel, std::size_t length) {
  int width = channel.Width();
  if (width == kNoWidthLimit) return true;
  int column = channel.Column();
  constexpr std::size_t kLongestFit = 255;
  // At width 80 and column 70, length 10 fits and 11 does not. A column past the width must fail
  // first, since the negative difference would convert to a huge size.
  if (length <= kLongestFit && column <= width &&
      static_cast<std::size_t>(width - column) >= length) {
    return true;
  }
  if (column > 0) channel.EndLine();
  return false;
}

}  // namespace kavronel::textio
