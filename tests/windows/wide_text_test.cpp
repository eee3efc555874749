// The OEM code page and the screen's glyphs as the Windows host converts them.
#include "platform/host/windows/wide_text.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/shared/cp437.h"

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

// Text written to the console as text, not drawn on the screen, shows each byte that is no
// printable character as the glyph a screen cell shows for it, one unit each.
TEST(WideText, TerminalTextOnTheConsoleShowsTheScreensGlyphs) {
  for (int code = 0; code < 256; ++code) {
    const auto byte = static_cast<unsigned char>(code);
    const wchar_t shown =
        code >= 32 && code <= 126 ? static_cast<wchar_t>(code) : Cp437WideGlyph(byte);
    EXPECT_EQ(Utf8ToWide(TerminalText(std::string(1, static_cast<char>(byte)), false)),
              std::wstring(1, shown))
        << code;
  }
  EXPECT_EQ(Utf8ToWide(TerminalText("\r\n\x1b", true)), L"\r\n\u2190");
}

}  // namespace
}  // namespace kavronel::platform
