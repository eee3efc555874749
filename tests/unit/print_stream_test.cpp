// Print zones, the fit test and line ends, seen through redirected standard output, where every
// byte the layout produces can be compared.
#include <gtest/gtest.h>

#include <string>

#include "support/fake_dos.h"
#include "support/printer_rig.h"

namespace kavronel::textio {
namespace {

struct Stream : support::PrinterRig<> {
  explicit Stream(int width) : PrinterRig(width, 25) {
    printer.SetUpConsole();
    printer.SetOutputRedirected(true);
  }
  // Prints start bytes so that the line holds start columns, and forgets their output.
  void MoveTo(int start) {
    if (start > 0)
      printer.PrintItem(Channel::Console(), std::string(static_cast<std::size_t>(start), 'x'),
                        Separator::kJoined);
    console.writes.clear();
  }
};

struct ZoneCase {
  int width;
  int start;
  int length;
  Separator separator;
  bool lineEndBefore;
  int spacesAfter;
  bool lineEndAfter;
  int column;  // the stream print column afterwards
};

// The stream's print column shows in what a NextZone of an empty text writes from it: the spaces
// up to the next zone start, or a line end (-1) when no further zone fits on the line.
int SpacesOfNextZone(Stream& stream) {
  stream.console.writes.clear();
  stream.printer.PrintItem(Channel::Console(), "", Separator::kNextZone);
  std::string out = stream.console.Output();
  return out.find("\r\n") != std::string::npos ? -1 : static_cast<int>(out.size());
}

TEST(PrintZones, TextsAndSeparatorsFromSeveralColumns) {
  const auto kZone = Separator::kNextZone;
  const auto kJoin = Separator::kJoined;
  const auto kEnd = Separator::kEndOfLine;
  const ZoneCase cases[] = {
      {80, 0, 10, kZone, false, 4, false, 14},
      {80, 0, 14, kZone, false, 14, false, 28},  // a whole empty zone after a full one
      {80, 0, 0, kZone, false, 14, false, 14},
      {80, 42, 10, kZone, false, 4, false, 56},
      {80, 56, 10, kZone, false, 0, true, 0},  // no zone after 56 on 80 columns
      {80, 56, 24, kJoin, false, 0, false, 80},
      {80, 56, 25, kJoin, true, 0, false, 25},
      {80, 56, 30, kJoin, true, 0, false, 30},
      {80, 50, 30, kEnd, false, 0, true, 0},
      {80, 51, 30, kEnd, true, 0, true, 0},
      {80, 0, 80, kZone, false, 0, true, 0},
      {80, 0, 100, kJoin, false, 0, false, 100},  // too long at column 0: written whole
      {80, 10, 256, kJoin, true, 0, false, 0},    // 256 columns: the 8-bit column wraps to 0
      {80, 0, 255, kJoin, false, 0, false, 255},
      {80, 79, 1, kJoin, false, 0, false, 80},
      {80, 80, 0, kZone, false, 0, true, 0},
      {40, 0, 10, kZone, false, 4, false, 14},
      {40, 14, 10, kZone, false, 0, true, 0},  // 40 columns hold the zones 0 and 14 only
      {40, 0, 14, kZone, false, 0, true, 0},
      {40, 30, 10, kEnd, false, 0, true, 0},
      {40, 31, 10, kJoin, true, 0, false, 10},
  };
  for (const ZoneCase& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "W " << c.width << " from " << c.start << " length " << c.length
                 << " separator " << static_cast<int>(c.separator));
    Stream stream(c.width);
    stream.MoveTo(c.start);
    std::string text(static_cast<std::size_t>(c.length), 'a');
    stream.printer.PrintItem(Channel::Console(), text, c.separator);
    std::string expected = (c.lineEndBefore ? "\r\n" : "") + text +
                           std::string(static_cast<std::size_t>(c.spacesAfter), ' ') +
                           (c.lineEndAfter ? "\r\n" : "");
    EXPECT_EQ(stream.console.Output(), expected);
    EXPECT_LE(stream.console.writes.size(), 1u) << "one write per print";
    int expectedSpaces = c.column % kPrintZoneWidth == 0
                             ? kPrintZoneWidth
                             : kPrintZoneWidth - c.column % kPrintZoneWidth;
    bool nextZoneFits = c.column + expectedSpaces + kPrintZoneWidth <= c.width;
    EXPECT_EQ(SpacesOfNextZone(stream), nextZoneFits ? expectedSpaces : (c.column > 0 ? -1 : 0))
        << "the column after the print";
  }
}

TEST(PrintZones, TenCharacterNamesFillFiveZonesThenANewLine) {
  Stream stream(80);
  for (int i = 0; i < 6; ++i) {
    stream.printer.PrintItem(Channel::Console(), "NAME" + std::to_string(i) + "_____",
                             Separator::kNextZone);
  }
  std::string zone = std::string(4, ' ');
  EXPECT_EQ(stream.console.Output(), "NAME0_____" + zone + "NAME1_____" + zone + "NAME2_____" +
                                         zone + "NAME3_____" + zone + "NAME4_____\r\n" +
                                         "NAME5_____" + zone);
  EXPECT_EQ(stream.console.writes.size(), 6u);
}

TEST(StreamOutput, LineEndBytesAndTheColumnOfControlCodes) {
  struct Case {
    std::string text;
    std::string bytes;
    int column;
  };
  const Case cases[] = {
      {"a\r\nb", "a\r\n\r\nb", 1},
      {"a\nb", "a\r\nb", 1},
      {"1234567\t", "1234567\t", 8},
      {"\t", "\t", 8},
      {"12345678\t", "12345678\t", 16},
      {std::string("\0\1\2\3\4\5\6\7\b", 9), std::string("\0\1\2\3\4\5\6\7\b", 9), 9},
      {"abc\v", "abc\v", 0},
      {"abc\f", "abc\f", 0},
      {"\x1b\x1c\x1f\x7f\xff", "\x1b\x1c\x1f\x7f\xff", 5},
      // Past eight bytes: a CR in the last word; a byte below 16 that moves nothing.
      {"abcdefghijk\rlm", "abcdefghijk\r\nlm", 2},
      {"abcdefgh\x0fij", "abcdefgh\x0fij", 11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Stream stream(80);
    stream.printer.PrintItem(Channel::Console(), c.text, Separator::kJoined);
    EXPECT_EQ(stream.console.Output(), c.bytes);
    EXPECT_EQ(SpacesOfNextZone(stream), kPrintZoneWidth - c.column % kPrintZoneWidth);
  }
}

TEST(StreamOutput, ClearScreenWritesNothingAndKeepsTheColumn) {
  Stream stream(80);
  stream.printer.PrintItem(Channel::Console(), std::string(20, 'a'), Separator::kJoined);
  stream.printer.ClearScreen();
  EXPECT_EQ(stream.console.writes.size(), 1u);
  EXPECT_EQ(SpacesOfNextZone(stream), 8);  // still at column 20
  EXPECT_FALSE(stream.printer.ScreenUsed());
  EXPECT_EQ(stream.video.clears, 0);
}

TEST(StreamOutput, ALineEndBeforeTheTextAndTheSeparatorGoOutInOneWrite) {
  Stream stream(80);
  stream.MoveTo(70);
  stream.printer.PrintItem(Channel::Console(), "C:\\TEMP\\X.BAS = C:\\TEMP\\X",
                           Separator::kEndOfLine);
  ASSERT_EQ(stream.console.writes.size(), 1u);
  EXPECT_EQ(stream.console.writes[0], "\r\nC:\\TEMP\\X.BAS = C:\\TEMP\\X\r\n");
}

TEST(StreamOutput, WriteThroughSystemIsRawAndInOneWrite) {
  Stream stream(80);
  stream.printer.WriteThroughSystem("\r\nIllegal function call in module KAVRONEL\n");
  ASSERT_EQ(stream.console.writes.size(), 1u);
  EXPECT_EQ(stream.console.writes[0], "\r\nIllegal function call in module KAVRONEL\n");
  stream.printer.RestoreConsole();
  EXPECT_FALSE(stream.video.released);
  EXPECT_EQ(stream.console.writes.size(), 1u);
}

}  // namespace
}  // namespace kavronel::textio
