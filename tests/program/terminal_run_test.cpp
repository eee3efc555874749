// The built program on a pseudo-terminal, its screen read back through libvterm.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/listing.h"
#include "support/program_test.h"
#include "support/pty_run.h"
#include "support/report.h"
#include "support/temp_drive.h"

namespace kavronel {
namespace {

using namespace support;
using platform::ScreenPosition;
using namespace std::chrono_literals;

constexpr const char* kPrompt = "Hit any key to return to system";

// The Temp directory is there: without a listing the run fails with "File not found".
class TerminalRun : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    std::filesystem::create_directories(drive_.PathOf("Temp"));
  }
};

TEST_F(TerminalRun, CompleteRunLeavesTheScreenAndShowsTheCursor) {
  drive_.Put(kListingPath, Listing({"1    0   AddNumbers  (A000)", "2    1   MulNumbers  (A010)"}));
  PtyRun run(Options());
  const RunResult result = run.Finish();
  EXPECT_EQ(result.exitStatus, 0);
  const VtermScreen& screen = run.Screen();
  EXPECT_EQ(screen.TrimmedRowText(1), "C:\\LIBS\\MATHX.BAS = C:\\LIBS\\MATHX");
  EXPECT_EQ(screen.TrimmedRowText(2), "AddNumbers    MulNumbers");
  for (int row = 3; row <= PtyRun::kRows; ++row) EXPECT_EQ(screen.TrimmedRowText(row), "");
  EXPECT_TRUE(screen.CursorVisible());
  EXPECT_EQ(screen.CursorPosition().row, 3);
  EXPECT_EQ(screen.CursorPosition().column, 0);
  EXPECT_TRUE(run.TerminalEchoes());
}

// The shell's prompt gets a line of its own: a run that ends inside a line hands the terminal
// back with a CR LF, one that ends at the start of a line with none.
TEST_F(TerminalRun, HandBackLeavesTheCursorAtTheStartOfALine) {
  struct Case {
    const char* name;
    std::vector<std::string> exports;
    ScreenPosition cursor;  // after the run
  };
  const std::string filling(80, 'F');  // a name as wide as the screen fills its line
  const Case cases[] = {
      {"inside a line", {"1 0 AddNumbers"}, {3, 0}},
      {"line filled", {"1 0 " + filling}, {3, 0}},
      {"last row of the text area", std::vector<std::string>(1001, "1 0 N"), {25, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    drive_.Put(kListingPath, Listing(c.exports));
    PtyRun run(Options());
    EXPECT_EQ(run.Finish().exitStatus, 0);
    EXPECT_EQ(run.Screen().CursorPosition(), c.cursor);
    EXPECT_TRUE(run.Screen().CursorVisible());
  }
}

TEST_F(TerminalRun, FailureWaitsForAKeyAndThenEnds) {
  PtyRun run(Options());  // no listing
  ASSERT_TRUE(run.WaitFor([](const VtermScreen& s) { return s.TrimmedRowText(4) == kPrompt; }))
      << run.Screen().RowText(2);
  EXPECT_EQ(run.Screen().TrimmedRowText(1), "");
  EXPECT_TRUE(ShowsReport(run.Screen().TrimmedRowText(2), "File not found"))
      << run.Screen().RowText(2);
  EXPECT_EQ(run.Screen().TrimmedRowText(3), "");
  ASSERT_TRUE(run.StillRunningAfter(400ms));
  run.Type("x");
  const RunResult result = run.Finish();
  EXPECT_EQ(result.exitStatus, 255);
  EXPECT_TRUE(run.Screen().CursorVisible());
  // Below the prompt, the line of what the host saw.
  EXPECT_TRUE(run.Screen().TrimmedRowText(5).starts_with("kavronel: ")) << run.Screen().RowText(5);
  EXPECT_EQ(run.Screen().CursorPosition().row, 6);
  EXPECT_EQ(run.Screen().CursorPosition().column, 0);
  EXPECT_TRUE(run.TerminalEchoes());
}

// What the host saw comes last: not on the screen while the key is awaited, and only after the
// terminal is handed back (the cursor shown again), so nothing of the program's screen is drawn
// over it.
TEST_F(TerminalRun, HostLineComesAfterTheHandBack) {
  PtyRun run(Options());  // no listing
  ASSERT_TRUE(run.WaitFor([](const VtermScreen& s) { return s.TrimmedRowText(4) == kPrompt; }));
  ASSERT_TRUE(run.StillRunningAfter(300ms));
  for (int row = 5; row <= PtyRun::kRows; ++row) EXPECT_EQ(run.Screen().TrimmedRowText(row), "");
  const std::size_t prompted = run.Transcript().size();
  run.Type("x");
  EXPECT_EQ(run.Finish().exitStatus, 255);

  const std::string line =
      "kavronel: C:\\TEMP\\TEMP.EXP: no file TEMP.EXP in " + drive_.Root() + "/Temp";
  const std::string& transcript = run.Transcript();
  const std::size_t at = transcript.find(line);
  ASSERT_NE(at, std::string::npos) << transcript.substr(prompted);
  EXPECT_EQ(transcript.substr(at), line + "\r\n") << "the line is the last thing written";
  const std::size_t handBack = transcript.rfind("\x1b[?25h", at);
  ASSERT_NE(handBack, std::string::npos);
  EXPECT_GT(handBack, prompted) << "the cursor is shown after the key, before the line";
}

// The interrupt signals are harmless; with the signal keys off at the prompt, Ctrl-C is just
// the key that was awaited.
TEST_F(TerminalRun, InterruptKeyAtThePromptIsTheKey) {
  PtyRun run(Options());
  ASSERT_TRUE(run.WaitFor([](const VtermScreen& s) { return s.TrimmedRowText(4) == kPrompt; }));
  run.Signal(SIGINT);
  run.Signal(SIGQUIT);
  ASSERT_TRUE(run.StillRunningAfter(300ms));
  run.Type("\x03");
  const RunResult result = run.Finish();
  EXPECT_EQ(result.exitStatus, 255);
  EXPECT_EQ(result.signal, 0);
}

TEST_F(TerminalRun, RedirectedInputShowsTheReportWithoutPrompt) {
  PtyRun run(Options(), /*inputFromDevNull=*/true);
  const RunResult result = run.Finish();
  EXPECT_EQ(result.exitStatus, 255);
  EXPECT_TRUE(ShowsReport(run.Screen().TrimmedRowText(2), "File not found"))
      << run.Screen().RowText(2);
  EXPECT_TRUE(run.Screen().TrimmedRowText(3).starts_with("kavronel: ")) << run.Screen().RowText(3);
  for (int row = 4; row <= PtyRun::kRows; ++row) EXPECT_EQ(run.Screen().TrimmedRowText(row), "");
  EXPECT_TRUE(run.Screen().CursorVisible());
}

}  // namespace
}  // namespace kavronel
