// Faults the fuzzers found, each kept as the case that showed it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/printer_rig.h"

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
    support::PrinterRig<> rig(c.width, 25);
    rig.console.outputIsConsole = true;
    rig.printer.SetUpConsole();
    rig.printer.PrintItem(Channel::Console(), c.text, Separator::kJoined);
    for (std::size_t row = 0; row < c.rows.size(); ++row) {
      EXPECT_EQ(rig.video.TrimmedRow(static_cast<int>(row) + 1), c.rows[row]) << "row " << row + 1;
    }
    EXPECT_EQ(rig.video.cursor.row, static_cast<int>(c.rows.size()));
    EXPECT_EQ(rig.video.cursor.column, c.column);
  }
}

}  // namespace
}  // namespace kavronel::textio
