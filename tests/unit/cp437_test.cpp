#include "platform/cp437.h"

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

}  // namespace
}  // namespace kavronel::platform
