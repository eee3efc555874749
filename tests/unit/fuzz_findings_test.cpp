// Faults the fuzzers found, each kept as the case that showed it.
#include <gtest/gtest.h>

#include <string>

#include "support/fake_console.h"
#include "support/fake_dos.h"
#include "support/fake_video.h"
#include "textio/print.h"

namespace kavronel::textio {
namespace {

// A TAB on a screen narrower than one tab stop never reached a multiple of 8 and printed spaces
// for ever. There it fills the rest of the line.
TEST(FuzzFindings, TabOnAScreenNarrowerThanATabStopEnds) {
  struct Case {
    int width;
    std::string text;
    std::vector<std::string> rows;  // rows 1.., trailing spaces cut
    int column;                     // where the cursor stands afterwards
  };
  const Case cases[] = {
      {1, "\t", {""}, 0},
      {1, "a\tb", {"a", "", "b"}, 0},
      {5, "ab\tc", {"ab", "c"}, 1},
      {7, "\t\t", {"", ""}, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    support::FakeVideo video(c.width, 25);
    support::FakeConsole console;
    console.outputIsConsole = true;
    support::FakeDos dos;
    StringSpace space;
    TextFiles files(dos, space);
    Printer printer(video, console, files);
    printer.SetUpConsole();
    printer.PrintItem(Channel::Console(), c.text, Separator::kJoined);
    for (std::size_t row = 0; row < c.rows.size(); ++row) {
      EXPECT_EQ(video.TrimmedRow(static_cast<int>(row) + 1), c.rows[row]) << "row " << row + 1;
    }
    EXPECT_EQ(video.cursor.row, static_cast<int>(c.rows.size()));
    EXPECT_EQ(video.cursor.column, c.column);
  }
}

}  // namespace
}  // namespace kavronel::textio
