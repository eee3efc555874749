// One place that printed bytes go: the screen, redirected standard output or a file. The layout
// of print zones and lines is worked out on top of it, the same for all three.
#pragma once

#include <cstdint>
#include <string_view>

namespace kavronel::textio {

inline constexpr int kPrintZoneWidth = 14;
// A line width of 255 is no width at all: the line never ends of itself.
inline constexpr std::uint8_t kNoWidthLimit = 255;
// A TAB moves the print column on to the next multiple of this.
inline constexpr int kTabStop = 8;

class Output {
 public:
  virtual int Width() const = 0;   // the line width W, or kNoWidthLimit
  virtual int Column() const = 0;  // the print column p
  virtual void Write(std::string_view bytes) = 0;
  virtual void EndLine() = 0;  // its line end; the print column becomes 0

 protected:
  ~Output() = default;
};

}  // namespace kavronel::textio
