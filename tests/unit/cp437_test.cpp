#include "platform/shared/cp437.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace kavronel::platform {
namespace {

TEST(Cp437Glyph, EveryByteHasItsOwnGlyph) {
  EXPECT_EQ(Cp437Glyph('A'), "A");
  EXPECT_EQ(Cp437Glyph(1), "\u263A");
  EXPECT_EQ(Cp437Glyph(0x1A), "\u2192");
  EXPECT_EQ(Cp437Glyph(0x7F), "\u2302");
  EXPECT_EQ(Cp437Glyph(0x80), "\u00C7");
  EXPECT_EQ(Cp437Glyph(0xB0), "\u2591");
  EXPECT_EQ(Cp437Glyph(0xE1), "\u00DF");
  EXPECT_EQ(Cp437Glyph(0xFF), "\u00A0");
  std::set<std::string_view> glyphs;
  for (int byte = 1; byte < 256; ++byte) glyphs.insert(Cp437Glyph(static_cast<std::uint8_t>(byte)));
  EXPECT_EQ(glyphs.size(), 255u);
  EXPECT_EQ(Cp437Glyph(0), " ");
}

// Text that reaches a terminal other than through the screen can make no control sequence.
TEST(TerminalText, ShowsEveryByteButThePrintableOnesAsItsGlyph) {
  struct Case {
    std::string bytes;
    bool keepControls;
    std::string shown;
  };
  const Case cases[] = {
      {"Plain ~text~ 123", false, "Plain ~text~ 123"},
      {"\x1b[31m\x1b]2;t\x07", true, "\u2190[31m\u2190]2;t\a"},
      {"\r\n\b\a\t", true, "\r\n\b\a\t"},
      {"\r\n\b\a\t", false, "\u266A\u25D9\u25D8\u2022\u25CB"},
      {std::string("\x00\x0b\x0c\x1a\x7f", 5), true, " \u2642\u2640\u2192\u2302"},
      {"\x80\x9b\xb0\xe1\xff", true, "\u00C7\u00A2\u2591\u00DF\u00A0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TerminalText(c.bytes, c.keepControls), c.shown) << c.bytes;
  }
}

}  // namespace
}  // namespace kavronel::platform
