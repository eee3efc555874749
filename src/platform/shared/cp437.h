// The glyphs of the PC character set (code page 437), as the terminal is asked to show them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kavronel::platform {

// The UTF-8 encoding of the glyph that the byte shows on the PC text screen. Bytes 32 to 126 are
// themselves; NUL shows as a blank, as it does on the PC screen.
std::string_view Cp437Glyph(std::uint8_t byte);

// Text for a terminal that is not drawn on as a screen: bytes 32 to 126 as they are, with
// keepControls also CR, LF, BS, BEL and TAB, and every other byte as its glyph, so that no text
// can make a control sequence.
std::string TerminalText(std::string_view bytes, bool keepControls);

// The characters that the bytes stand for as text, in UTF-8: bytes below 128 as the ASCII they
// are (controls included), every other byte as its glyph.
std::string Cp437Text(std::string_view bytes);

}  // namespace kavronel::platform
