// The screen of the same runs on a terminal: the Linux program and kavronel.exe under Wine (whose
// console on a terminal draws through VT sequences) must leave the same rows, the cursor at the
// same place, shown or hidden alike.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/listing.h"
#include "support/pty_run.h"
#include "support/temp_drive.h"
#include "support/windows_run.h"

namespace kavronel::support {
namespace {

using namespace std::chrono_literals;

struct Screen {
  int exitStatus = -1;
  std::vector<std::string> promptRows;  // at the key prompt, before the key
  std::vector<std::string> rows;
  platform::ScreenPosition cursor;
  bool cursorVisible = false;
  int hostLineRow = 0;
};

struct ScreenCase {
  const char* name;
  std::optional<std::string> listing;  // none: no listing, so the run fails
  bool inputFromDevNull;               // no key prompt
  const char* key = "x";               // typed at the key prompt
};

void PrintTo(const ScreenCase& c, std::ostream* out) { *out << c.name; }

// The listing of count exports; without its end, the run fails once they are all shown.
std::string Exports(int count, std::string_view extra = "", bool withEnd = true) {
  std::string listing = DosLines(
      {"Library export table", "Exports from C:\\LIBS\\MATHX.DLL", "ordinal hint name", ""});
  for (int i = 0; i < count; ++i) listing += "1 0 Export" + std::to_string(i) + "\r\n";
  listing += extra;
  return withEnd ? listing + "\r\n" : listing;
}

const ScreenCase kScreenCases[] = {
    {"CompleteRun", Exports(2), false},
    {"ScrollingRun", Exports(400), false},
    // More than 64 KiB of printed text: the screen is refreshed on the way, not only at the end.
    {"LongScrollingRun", Exports(12000), false},
    {"LongRunThenFailure", Exports(6000, "", false), true},
    {"GlyphsOfEveryByte",
     Exports(1, "1 0 \x01\x02\x7f\x80\x82\xb0\xb1\xb2\xdb\xe1\xfe\xff\r\n1 0 A\x1b[2JB\r\n"),
     false},
    // A module that is the console: its declarations are drawn with the printed names.
    {"ConsoleModule",
     DosLines({"Library export table", "Exports from C:\\LIBS\\CON.DLL", "ordinal hint name", "",
               "1 0 AddNumbers", "2 1 Sub2", ""}),
     false},
    {"FailureWithoutPrompt", std::nullopt, true},
    {"FailureAfterTheKey", std::nullopt, false},
    // Wine's console turns Ctrl-C into the interrupt event, which must end the wait all the same.
    {"FailureAfterCtrlC", std::nullopt, false, "\x03"},
};

class BothHostsScreen : public ::testing::TestWithParam<ScreenCase> {
 protected:
  // The rows down to the line of what the host saw, which names the drive as each host does (and
  // may wrap where the other does not); hostLineRow is where that line starts, 0 for none.
  static std::vector<std::string> RowsOf(const VtermScreen& vterm, int* hostLineRow = nullptr) {
    std::vector<std::string> rows;
    for (int row = 1; row <= PtyRun::kRows; ++row) {
      std::string text = vterm.TrimmedRowText(row);
      if (hostLineRow != nullptr && text.starts_with("kavronel: ")) {
        *hostLineRow = row;
        break;
      }
      // The code base of a failure location is each run's own.
      if (const std::size_t at = text.find(" at address "); at != std::string::npos) {
        text.replace(at + 12, 4, "....");
      }
      rows.push_back(text);
    }
    return rows;
  }

  static Screen RunOn(bool windows) {
    const ScreenCase& c = GetParam();
    const TempDrive drive('X');
    std::filesystem::create_directories(drive.PathOf("Temp"));
    std::filesystem::create_directories(drive.PathOf("LIBS"));
    if (c.listing) drive.Put(kListingPath, *c.listing);
    RunOptions options{drive.Root(), {}, std::nullopt};
    if (windows) options = *UnderWine(options);
    PtyRun run(options, c.inputFromDevNull);
    Screen screen;
    if (!c.inputFromDevNull && !c.listing) {
      const bool prompted = run.WaitFor(
          [](const VtermScreen& s) {
            for (int row = 1; row <= PtyRun::kRows; ++row) {
              if (s.TrimmedRowText(row) == "Hit any key to return to system") return true;
            }
            return false;
          },
          20s);
      EXPECT_TRUE(prompted);
      EXPECT_TRUE(run.StillRunningAfter(300ms));
      screen.promptRows = RowsOf(run.Screen());
      run.Type(c.key);
    }
    const RunResult result = run.Finish(20s);
    screen.exitStatus = result.exitStatus;
    screen.rows = RowsOf(run.Screen(), &screen.hostLineRow);
    // Where the cursor was when the host's line began.
    screen.cursor = screen.hostLineRow != 0 ? platform::ScreenPosition{screen.hostLineRow, 0}
                                            : run.Screen().CursorPosition();
    screen.cursorVisible = run.Screen().CursorVisible();
    return screen;
  }
};

TEST_P(BothHostsScreen, SameFinalScreen) {
  if (!UnderWine({})) GTEST_SKIP() << "no Windows build to compare with (KAVRONEL_WINDOWS_BUILD)";
  const Screen linux = RunOn(false);
  const Screen windows = RunOn(true);
  EXPECT_EQ(windows.exitStatus, linux.exitStatus);
  EXPECT_EQ(windows.promptRows, linux.promptRows);
  EXPECT_EQ(windows.rows, linux.rows);
  EXPECT_EQ(windows.hostLineRow, linux.hostLineRow);
  EXPECT_EQ(windows.cursor, linux.cursor);
  EXPECT_EQ(windows.cursorVisible, linux.cursorVisible);
}

INSTANTIATE_TEST_SUITE_P(Table, BothHostsScreen, ::testing::ValuesIn(kScreenCases),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace kavronel::support
