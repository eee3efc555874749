// The glyphs of the PC character set (code page 437), as the terminal is asked to show them.
#pragma once

#include <cstdint>
#include <string_view>

namespace kavronel::platform {

// The UTF-8 encoding of the glyph that the byte shows on the PC text screen. Bytes 32 to 126 are
// themselves; NUL shows as a blank, as it does on the PC screen.
std::string_view Cp437Glyph(std::uint8_t byte);

}  // namespace kavronel::platform
