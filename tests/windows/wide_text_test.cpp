// The OEM code page and the screen's glyphs as the Windows host converts them.
#include "platform/windows/wide_text.h"

#include <gtest/gtest.h>

namespace kavronel::platform {
namespace {

TEST(WideText, OemBytesAreCodePage437) {
  EXPECT_EQ(OemToWide("TEMP.EXP"), L"TEMP.EXP");
  EXPECT_EQ(OemToWide("\x82\x9A"), L"\u00E9\u00DC");
  EXPECT_EQ(WideToOem(L"\u00E9\u00DC"), std::optional<std::string>("\x82\x9A"));
  // No best fit: a name DOS cannot spell stays unspelt instead of looking like another.
  EXPECT_EQ(WideToOem(L"\u0100"), std::nullopt);
  EXPECT_EQ(WideToOem(L"\u4E2D"), std::nullopt);
}

TEST(WideText, GlyphsOfThePcScreen) {
  EXPECT_EQ(Cp437WideGlyph(0x00), L' ');
  EXPECT_EQ(Cp437WideGlyph(0x01), L'\u263A');
  EXPECT_EQ(Cp437WideGlyph(0x1B), L'\u2190');
  EXPECT_EQ(Cp437WideGlyph('A'), L'A');
  EXPECT_EQ(Cp437WideGlyph(0x7F), L'\u2302');
  EXPECT_EQ(Cp437WideGlyph(0xB0), L'\u2591');
  EXPECT_EQ(Cp437WideGlyph(0xFF), L'\u00A0');
}

}  // namespace
}  // namespace kavronel::platform
