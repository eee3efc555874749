// Printing on the screen, on an in-memory grid: control codes, wrap, the scroll of the text area
// and the cursor that follows the print position.
#include <gtest/gtest.h>

#include <string>

#include "support/fake_dos.h"
#include "support/printer_rig.h"
#include "textio/run_time_error.h"

namespace kavronel::platform {
// For the messages of failed checks.
inline std::ostream& operator<<(std::ostream& out, ScreenPosition p) {
  return out << "(" << p.row << "," << p.column << ")";
}
}  // namespace kavronel::platform

namespace kavronel::textio {
namespace {

using platform::ScreenPosition;

// A printer that draws on the in-memory grid. Rows count from 1 and columns from 0, so on the
// default size the last cell is row 25, column 79.
struct Screen : support::PrinterRig<> {
  // The start position goes into the rig before SetUpConsole runs, so a test can begin with the
  // cursor left anywhere, even on row 25 below the text area.
  explicit Screen(ScreenPosition start = {1, 0}, int width = 80, int rows = 25)
      : PrinterRig(width, rows, start) {
    printer.SetUpConsole();
  }
  void Print(std::string_view text, Separator separator = Separator::kJoined) {
    printer.PrintItem(Channel::Console(), text, separator);
  }
  ScreenPosition Cursor() const { return video.cursor; }
};

TEST(ScreenOutput, ControlCodesMoveThePrintPosition) {
  struct Case {
    ScreenPosition start;
    std::string text;
    ScreenPosition end;
    std::string row;  // what the start row holds afterwards, trailing spaces cut
  };
  // An end column of 80 means a filled line whose line break is still to come. LF and CR each
  // start a new line, so "a\r\nb" from row 3 ends on row 5. A TAB goes to the next multiple of 8:
  // "a\tb" from column 0 puts b in column 8 and ends at 9. The moves 0x1c and 0x1d cross line
  // ends, but stop at the last cell of row 24 and the first of row 1.
  const Case cases[] = {
      {{3, 5}, "\a", {3, 5}, ""},
      {{3, 7}, "\t", {3, 8}, ""},
      {{3, 0}, "a\tb", {3, 9}, "a       b"},
      {{3, 79}, "\t", {3, 80}, ""},
      {{3, 5}, "a\nb", {4, 1}, "     a"},
      {{3, 5}, "a\rb", {4, 1}, "     a"},
      {{3, 5}, "a\r\nb", {5, 1}, "     a"},
      {{3, 5}, "\vx", {1, 1}, ""},
      {{3, 5}, "\x1c", {3, 6}, ""},
      {{3, 79}, "\x1c", {4, 0}, ""},
      {{24, 79}, "\x1c", {24, 79}, ""},
      {{3, 5}, "\x1d", {3, 4}, ""},
      {{3, 0}, "\x1d", {2, 79}, ""},
      {{1, 0}, "\x1d", {1, 0}, ""},
      {{3, 5}, "\x1e", {2, 5}, ""},
      {{1, 5}, "\x1e", {1, 5}, ""},
      {{3, 5}, "\x1f", {4, 5}, ""},
      {{24, 5}, "\x1f", {24, 5}, ""},
      // Every other byte is a character, drawn as it is.
      {{3, 0}, std::string("\0\1\b\x1b\x7f\xff", 6), {3, 6}, std::string("\0\1\b\x1b\x7f\xff", 6)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "from " << c.start << " text of " << c.text.size());
    Screen screen(c.start);
    // Row 25 lies outside the text area; the filler shows at the end that no control code drew or
    // scrolled there.
    screen.video.FillRow(25, '#');
    screen.Print(c.text);
    // The cursor cannot stand in column 80, so a filled line shows it in column 79.
    EXPECT_EQ(screen.Cursor(), (ScreenPosition{c.end.row, std::min(c.end.column, 79)}));
    EXPECT_EQ(screen.video.TrimmedRow(c.start.row), c.row);
    EXPECT_EQ(screen.video.bells, c.text == "\a" ? 1 : 0);
    EXPECT_EQ(screen.video.scrolls, 0);
    EXPECT_EQ(screen.video.Row(25), std::string(80, '#'));
  }
}

TEST(ScreenOutput, FormFeedClearsTheScreen) {
  Screen screen({10, 10});
  screen.video.FillRow(25, '#');
  // The form feed wipes the abc on row 10 and, unlike a scroll, row 25 too; xy then starts at the
  // top left.
  screen.Print("abc\fxy");
  EXPECT_EQ(screen.video.TrimmedRow(1), "xy");
  EXPECT_EQ(screen.video.TrimmedRow(10), "");
  EXPECT_EQ(screen.video.TrimmedRow(25), "");
  EXPECT_EQ(screen.Cursor(), (ScreenPosition{1, 2}));
}

TEST(ScreenOutput, ALongTextWrapsInRuns) {
  Screen screen;
  screen.printer.ClearScreen();
  std::string text;
  // 100 letters fill row 1 with 80 and leave 20 for row 2, so the line end leads to row 3.
  for (int i = 0; i < 100; ++i) text += static_cast<char>('A' + i % 26);
  screen.Print(text, Separator::kEndOfLine);
  EXPECT_EQ(screen.video.Row(1), text.substr(0, 80));
  EXPECT_EQ(screen.video.TrimmedRow(2), text.substr(80));
  EXPECT_EQ(screen.Cursor(), (ScreenPosition{3, 0}));
  EXPECT_EQ(screen.video.puts, 2) << "one Put per line of the text";
}

TEST(ScreenOutput, ATextEndingAtTheLastColumn) {
  for (Separator separator : {Separator::kEndOfLine, Separator::kNextZone}) {
    Screen screen;
    screen.Print(std::string(80, 'a'), separator);
    EXPECT_EQ(screen.Cursor(), (ScreenPosition{2, 0})) << "one new line, not an empty line";
    EXPECT_EQ(screen.video.TrimmedRow(2), "") << "no spaces after a NextZone";
    screen.Print("b");
    EXPECT_EQ(screen.video.TrimmedRow(2), "b");
  }
  // Joined, the line stays filled until the next character starts a new one.
  Screen screen;
  // No separator follows, so the line break stays pending and the cursor remains on row 1.
  screen.Print(std::string(80, 'a'));
  EXPECT_EQ(screen.Cursor(), (ScreenPosition{1, 79}));
  // The pending line break comes before the TAB, which then runs from column 0 to 8 of row 2, with
  // b right after it. Without that order the TAB would be lost at the end of row 1.
  screen.Print("\tb");
  EXPECT_EQ(screen.video.TrimmedRow(2), "        b");
}

TEST(ScreenOutput, LineEndsOnTheLastTextRowScrollOnlyTheTextArea) {
  Screen screen({23, 0});
  screen.video.FillRow(1, '1');
  screen.video.FillRow(25, '#');
  // This line end only moves from row 23 to row 24. The next one has no text row left below it, so
  // rows 1 to 24 move up by one and "row 23" ends on row 22.
  screen.Print("row 23", Separator::kEndOfLine);
  screen.Print("row 24", Separator::kEndOfLine);
  EXPECT_EQ(screen.video.scrolls, 1);
  EXPECT_EQ(screen.video.TrimmedRow(22), "row 23");
  EXPECT_EQ(screen.video.TrimmedRow(23), "row 24");
  EXPECT_EQ(screen.video.TrimmedRow(24), "");
  EXPECT_NE(screen.video.Row(1), std::string(80, '1')) << "the top row is lost";
  EXPECT_EQ(screen.video.Row(25), std::string(80, '#'));
  EXPECT_EQ(screen.Cursor(), (ScreenPosition{24, 0}));
}

TEST(ScreenOutput, ACursorOnTheLastRowStartsOnTheRowAboveAfterAScroll) {
  // Printing must not happen on row 25, so the text area scrolls once to free row 24. The column
  // is kept: seven blanks, then abc, ending in column 10.
  Screen screen({25, 7});
  screen.video.FillRow(24, '-');
  screen.Print("abc");
  EXPECT_EQ(screen.video.scrolls, 1);
  EXPECT_EQ(screen.video.TrimmedRow(23), std::string(80, '-'));
  EXPECT_EQ(screen.video.TrimmedRow(24), "       abc");
  EXPECT_EQ(screen.Cursor(), (ScreenPosition{24, 10}));
}

TEST(ScreenOutput, ClearScreenBlanksEveryRowAndHidesTheCursor) {
  Screen screen({25, 7});
  for (int row = 1; row <= 25; ++row) screen.video.FillRow(row, 'x');
  screen.printer.ClearScreen();
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(screen.video.TrimmedRow(row), "") << row;
  EXPECT_EQ(screen.Cursor(), (ScreenPosition{1, 0}));
  EXPECT_FALSE(screen.video.cursorVisible);
  EXPECT_EQ(screen.video.scrolls, 0);
  // An empty text with a zone moves from column 0 to 14, not from 7, which shows that the clear
  // reset the print position along with the visible cursor.
  screen.Print("", Separator::kNextZone);
  EXPECT_EQ(screen.Cursor(), (ScreenPosition{1, 14}));
}

TEST(ScreenOutput, TheCursorFollowsEveryPrintAndEachPrintIsOneFlush) {
  Screen screen;
  screen.printer.ClearScreen();
  int flushes = screen.video.flushes;
  const char* names[] = {"FIRST", "SECOND", "THIRD", "FOURTH", "FIFTH", "SIXTH"};
  int row = 1;
  int column = 0;
  for (const char* name : names) {
    screen.Print(name, Separator::kNextZone);
    column += kPrintZoneWidth;
    // Zones start at 0, 14, 28, 42 and 56. One at 70 would end at 84, past the 80 columns, so the
    // fifth name is followed by a line end and the sixth starts row 2.
    if (column > 56) {
      column = 0;
      ++row;
    }
    EXPECT_EQ(screen.Cursor(), (ScreenPosition{row, column})) << name;
    // The expected count rises by one with each name, so a print that flushed twice, or not at
    // all, fails here.
    EXPECT_EQ(screen.video.flushes, ++flushes);
  }
  EXPECT_EQ(screen.video.TrimmedRow(2), "SIXTH");
  EXPECT_TRUE(screen.console.writes.empty());
}

TEST(ScreenOutput, WriteThroughSystemDrawsWherePrintingStopped) {
  Screen screen;
  screen.printer.ClearScreen();
  screen.Print("NAME", Separator::kNextZone);
  // CR LF counts as one line end on this path, where PrintItem would make two: the text lands on
  // row 2 and its own line end leads to row 3.
  screen.printer.WriteThroughSystem("\r\nDisk full in module KAVRONEL at address 0000:0000\r\n");
  EXPECT_EQ(screen.video.TrimmedRow(1), "NAME");
  EXPECT_EQ(screen.video.TrimmedRow(2), "Disk full in module KAVRONEL at address 0000:0000");
  EXPECT_EQ(screen.Cursor(), (ScreenPosition{3, 0}));
  // From the start of row 3, 80 letters fill that row and the other five wrap to row 4.
  screen.printer.WriteThroughSystem(std::string(85, 'k'));
  EXPECT_EQ(screen.video.TrimmedRow(4), "kkkkk");
  EXPECT_TRUE(screen.console.writes.empty());
}

TEST(ScreenOutput, RestoreShowsTheCursorAtThePrintPositionOnlyWhenTheScreenWasUsed) {
  // SetUpConsole alone, run by the constructor, does not count as using the screen, so nothing is
  // released.
  Screen unused;
  unused.printer.RestoreConsole();
  EXPECT_FALSE(unused.video.released);

  Screen screen;
  screen.printer.ClearScreen();
  screen.Print("abc", Separator::kNextZone);
  EXPECT_FALSE(screen.video.cursorVisible);
  screen.printer.RestoreConsole();
  EXPECT_TRUE(screen.video.released);
  EXPECT_TRUE(screen.video.cursorVisible);
  // The three letters and the zone padding end at column 14, and there the cursor reappears.
  EXPECT_EQ(screen.Cursor(), (ScreenPosition{1, 14}));

  // After a filled line the cursor goes to the start of the next one.
  Screen filled;
  filled.Print(std::string(80, 'a'));
  filled.printer.RestoreConsole();
  EXPECT_EQ(filled.Cursor(), (ScreenPosition{2, 0}));
}

TEST(Printer, RefusesFileNumbersThatAreNotOpenForOutput) {
  Screen screen;
  screen.dos.AddFile("C:\\IN.TXT", "x\r\n");
  screen.files.OpenForInput("C:\\IN.TXT", 1);
  struct Case {
    int number;
    std::uint16_t error;
  };
  // No file is open under 0, 256, -1 or 3. Number 1 is open, but for input, so it gives a
  // different error.
  for (Case c :
       {Case{0, kBadFileNameOrNumber}, Case{256, kBadFileNameOrNumber},
        Case{-1, kBadFileNameOrNumber}, Case{3, kBadFileNameOrNumber}, Case{1, kBadFileMode}}) {
    try {
      screen.printer.PrintItem(Channel::File(c.number), "x", Separator::kEndOfLine);
      ADD_FAILURE() << c.number << " was printed to";
    } catch (const RunTimeError& error) {
      EXPECT_EQ(error.number, c.error) << c.number;
    }
  }
}

}  // namespace
}  // namespace kavronel::textio
