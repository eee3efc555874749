// Outside text on standard error: what a reader sees of it is what was typed, and nothing in it
// can break the line, drive the terminal or make the line read other than it is.
#include "platform/shared/shown.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/shared/cp437.h"

namespace kavronel::platform {
namespace {

TEST(Shown, PrintableUtf8AsItselfEverythingElseAsHex) {
  struct Case {
    const char* name;
    std::string text;
    std::string shown;
  };
  const Case cases[] = {
      {"Ascii", "C:\\Temp\\mathx.dll ~!", "C:\\Temp\\mathx.dll ~!"},
      {"Scripts", "\u041f\u043e\u043b\u044c \u03a9\u03b2 \u30e9\u30a4 \u00e9\U0001F600",
       "\u041f\u043e\u043b\u044c \u03a9\u03b2 \u30e9\u30a4 \u00e9\U0001F600"},
      {"C0AndDel", "a\nb\rc\td\x1b[2J\x7f", "a\\x0Ab\\x0Dc\\x09d\\x1B[2J\\x7F"},
      {"Nul", std::string("a\0b", 3), "a\\x00b"},
      {"C1", "\u0085\u009b", "\\xC2\\x85\\xC2\\x9B"},
      {"NoBreakSpaceIsPrintable", "a\u00a0b", "a\u00a0b"},
      {"ZeroWidthAndMarks", "\u200b\u200c\u200d\u200e\u200f",
       "\\xE2\\x80\\x8B\\xE2\\x80\\x8C\\xE2\\x80\\x8D\\xE2\\x80\\x8E\\xE2\\x80\\x8F"},
      {"EmbeddingsAndOverrides", "abc\u202aexe\u202etxt",
       "abc\\xE2\\x80\\xAAexe\\xE2\\x80\\xAEtxt"},
      {"NeighboursOfTheOverrides", "\u2029\u202f", "\\xE2\\x80\\xA9\u202f"},
      {"LineSeparator", "a\u2028b", "a\\xE2\\x80\\xA8b"},
      {"Isolates", "\u2065\u2066\u2069\u206a", "\u2065\\xE2\\x81\\xA6\\xE2\\x81\\xA9\u206a"},
      {"ByteOrderMark", "\ufeffname", "\\xEF\\xBB\\xBFname"},
      {"Latin1Byte", "caf\xe9", "caf\\xE9"},
      {"StrayContinuation", "\x80\xbf", "\\x80\\xBF"},
      {"CutShort", "a\xe2\x82", "a\\xE2\\x82"},
      {"CutShortBeforeAscii", "\xe2\x82z", "\\xE2\\x82z"},
      {"Overlong", "\xc0\xaf\xe0\x80\xaf", "\\xC0\\xAF\\xE0\\x80\\xAF"},
      {"Surrogate", "\xed\xa0\x80", "\\xED\\xA0\\x80"},
      {"PastTheLastCodePoint", "\xf4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},
      {"LastCodePoint", "\xf4\x8f\xbf\xbf", "\xf4\x8f\xbf\xbf"},
      {"NoLeadByte", "\xf8\x88\x80\x80\x80", "\\xF8\\x88\\x80\\x80\\x80"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ShownWhole(c.text), c.shown);
  }
}

// A long text is cut after at most kShownLength bytes of it, between two characters.
TEST(Shown, CutShortBetweenCharacters) {
  const std::string ascii(kShownLength, 'a');
  EXPECT_EQ(Shown(ascii), ascii);
  EXPECT_EQ(Shown(ascii + "b"), ascii + "...");
  // Omega takes two bytes: the one that would end past the limit is left out whole.
  const std::string omegas = std::string(kShownLength - 1, 'a') + "\u03a9\u03a9";
  EXPECT_EQ(Shown(omegas), std::string(kShownLength - 1, 'a') + "...");
  EXPECT_EQ(Shown("\U0001F600\U0001F600", 7), "\U0001F600...");
  // Escaped bytes count as the bytes they are, not as their four characters.
  EXPECT_EQ(Shown("\x01\x02\x03", 2), "\\x01\\x02...");
}

// A DOS name shows the characters its bytes stand for in code page 437.
TEST(ShownDosName, TheCharactersOfCodePage437) {
  EXPECT_EQ(ShownDosName("C:\\CAF\x82\\\xe0\xe1.TXT"), "C:\\CAF\u00e9\\\u03b1\u00df.TXT");
  EXPECT_EQ(ShownDosName("C:\\A\x7f"), "C:\\A\\x7F");
  EXPECT_EQ(Cp437Text("\x01\x7f\x80\xff"), "\x01\x7f\u00c7\u00a0");
}

}  // namespace
}  // namespace kavronel::platform
