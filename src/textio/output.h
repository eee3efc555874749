// One place that printed bytes go: the screen, redirected standard output or a file. The layout
// of print zones and lines is worked out on top of it, the same for all three.
#pragma once

#include <concepts>
#include <cstdint>
#include <string_view>

namespace kavronel::textio {

inline constexpr int kPrintZoneWidth = 14;
// A line width of 255 is no width at all: the line never ends of itself.
inline constexpr std::uint8_t kNoWidthLimit = 255;
// A TAB moves the print column on to the next multiple of this.
inline constexpr int kTabStop = 8;

// What each of the three gives the layout, which takes the kind as a template parameter so that
// every call is direct.
template <class Kind>
concept Output = requires(Kind& output, const Kind& shown, std::string_view bytes) {
  { shown.Width() } -> std::convertible_to<int>;   // the line width W, or kNoWidthLimit
  { shown.Column() } -> std::convertible_to<int>;  // the print column p
  output.Write(bytes);
  output.EndLine();  // its line end; the print column becomes 0
};

}  // namespace kavronel::textio
