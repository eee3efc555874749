// The console's output is held in memory and goes out at the flush points: every destination
// still gets its bytes in the order one write per byte would give, and a run ended or stopped by
// a signal leaves a whole number of prints behind.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "support/listing.h"
#include "support/pty_run.h"
#include "support/report.h"
#include "support/run_binary.h"
#include "support/temp_drive.h"

namespace kavronel::support {
namespace {

using namespace std::chrono_literals;

constexpr std::string_view kReportLine = "C:\\OUT\\BIGLIB.BAS = C:\\OUT\\BIGLIB\r\n";

// The name of export i: 3 to 30 characters, so some lines end early for a name that does not fit.
std::string NameOf(int i) {
  std::string name = "F" + std::to_string(i);
  while (name.size() < static_cast<std::size_t>(3 + i % 28)) name += 'x';
  return name;
}

std::string ListingOf(int exports) {
  std::string listing = DosLines(
      {"Library export table", "Exports from C:\\OUT\\BIGLIB.DLL", "ordinal hint name", ""});
  for (int i = 1; i <= exports; ++i) {
    listing += "  " + std::to_string(i) + " 0 " + NameOf(i) + " (1000)\r\n";
  }
  return listing + "\r\n";
}

// Where each print of the run ends in its standard output: the three prints of the report line,
// then one print per name in 14-column zones of an 80-column line.
std::set<std::size_t> PrintEnds(int exports) {
  std::set<std::size_t> ends{0};
  std::size_t at = 0;
  int column = 0;
  const auto fits = [&](std::size_t length) {
    return length <= 255 && column <= 80 && static_cast<std::size_t>(80 - column) >= length;
  };
  const auto show = [&](std::size_t length) {
    if (!fits(length) && column > 0) {
      at += 2;
      column = 0;
    }
    at += length;
    column = static_cast<int>((static_cast<std::size_t>(column) + length) % 256);
  };
  show(17);
  ends.insert(at);
  show(3);
  ends.insert(at);
  show(13);
  at += 2;
  column = 0;
  ends.insert(at);
  for (int i = 1; i <= exports; ++i) {
    show(NameOf(i).size());
    const int pad = 14 - column % 14;
    if (fits(static_cast<std::size_t>(pad + 14))) {
      at += static_cast<std::size_t>(pad);
      column += pad;
    } else if (column > 0) {
      at += 2;
      column = 0;
    }
    ends.insert(at);
  }
  return ends;
}

std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class HeldOutput : public ::testing::Test {
 protected:
  HeldOutput() { drive_.Put("OUT/keep", ""); }

  // Starts the program in a process group of its own (so that a stop really stops it), with
  // standard output the file at path.
  pid_t Start(const std::string& path) {
    const int output = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    EXPECT_GE(output, 0);
    const pid_t child = StartKavronel({drive_.Root(), {}, std::nullopt}, [&] {
      setpgid(0, 0);
      const int input = open("/dev/null", O_RDONLY);
      dup2(input, STDIN_FILENO);
      dup2(output, STDOUT_FILENO);
    });
    close(output);
    return child;
  }

  // Waits until the run has handed its first block of output to the file.
  static bool WaitForOutput(const std::string& path) {
    for (int i = 0; i < 2000; ++i) {
      struct stat status {};
      if (stat(path.c_str(), &status) == 0 && status.st_size > 0) return true;
      std::this_thread::sleep_for(1ms);
    }
    return false;
  }

  TempDrive drive_{'C'};
};

TEST_F(HeldOutput, ASignalMidRunLeavesAPrefixThatEndsWhereAPrintEnds) {
  constexpr int kExports = 300000;
  drive_.Put(kListingPath, ListingOf(kExports));
  const RunResult whole = RunKavronel({drive_.Root(), {}, std::nullopt});
  ASSERT_EQ(whole.exitStatus, 0);
  const std::set<std::size_t> ends = PrintEnds(kExports);
  ASSERT_EQ(*ends.rbegin(), whole.output.size()) << "the layout above is the program's";

  const std::string path = drive_.PathOf("stdout");
  for (int signal : {SIGTERM, SIGHUP, SIGTSTP}) {
    const pid_t child = Start(path);
    ASSERT_TRUE(WaitForOutput(path)) << signal;
    kill(child, signal);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, WUNTRACED), child);
    if (signal == SIGTSTP) {
      ASSERT_TRUE(WIFSTOPPED(status)) << "the stop stops the run";
    } else {
      ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << signal;
    }
    const std::string prefix = Contents(path);
    EXPECT_LT(prefix.size(), whole.output.size()) << signal << ": ended before its end";
    EXPECT_EQ(whole.output.compare(0, prefix.size(), prefix), 0) << signal;
    EXPECT_EQ(ends.count(prefix.size()), 1u) << signal << ": " << prefix.size() << " bytes";
    if (signal == SIGTSTP) {
      kill(child, SIGCONT);
      ASSERT_EQ(waitpid(child, &status, 0), child);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
      EXPECT_EQ(Contents(path), whole.output) << "continued, the run writes the rest once";
    }
  }
}

// What was printed reaches a destination before anything else written there after it.
TEST_F(HeldOutput, HeldOutputGoesOutBeforeAnotherWriteToTheSameDestination) {
  // A failure report after the printed report line.
  drive_.Put(kListingPath, ListingOf(3));
  std::filesystem::remove(drive_.PathOf("OUT/keep"));
  std::filesystem::remove(drive_.PathOf("OUT"));
  RunResult run = RunKavronel({drive_.Root(), {}, std::nullopt});
  ASSERT_EQ(ReportsIn(run.output).size(), 1u);
  EXPECT_EQ(ReportsIn(run.output)[0].text, "Path not found");
  EXPECT_EQ(run.output.substr(0, kReportLine.size()), kReportLine);
  drive_.Put("OUT/keep", "");

  // A full disk halfway: every name printed before the failing write comes before the report.
  drive_.Put(kListingPath, ListingOf(2000));
  const RunResult whole = RunKavronel({drive_.Root(), {}, std::nullopt});
  run = RunKavronel({drive_.Root(), {}, 4096});
  const std::size_t report = run.output.rfind("\r\nDisk full");
  ASSERT_NE(report, std::string::npos) << run.output.substr(run.output.size() - 100);
  EXPECT_GT(report, kReportLine.size());
  EXPECT_EQ(whole.output.compare(0, report, run.output, 0, report), 0);
  EXPECT_EQ(PrintEnds(2000).count(report), 1u);

  // The module written to standard output's own file: the printed text goes out before the
  // module's first write cuts the file, so the file ends up holding the module alone, as when
  // each print was written at once.
  drive_.Put(kListingPath, ListingOf(3));
  ASSERT_EQ(RunKavronel({drive_.Root(), {}, std::nullopt}).exitStatus, 0);
  const std::string module = Contents(drive_.PathOf("OUT/BIGLIB.BAS"));
  const std::string path = drive_.PathOf("OUT/BIGLIB.BAS");
  const pid_t child = Start(path);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(Contents(path), module);
}

// A module that is the console: its lines are drawn on the screen in turn with the printed names,
// each CR and LF of them a line of its own, as when every byte was drawn at once.
TEST_F(HeldOutput, AConModuleOnTheTerminalIsDrawnInTurnWithThePrintedText) {
  drive_.Put(kListingPath, DosLines({"Library export table", "Exports from C:\\OUT\\CON.DLL",
                                     "ordinal hint name", "", "  1 0 AddNumbers (1000)",
                                     "  2 1 Sub2 (1010)", "  3 2 Third (1020)", ""}));
  PtyRun run({drive_.Root(), {}, std::nullopt});
  EXPECT_EQ(run.Finish().exitStatus, 0);
  const std::string declare = " Lib \"C:\\OUT\\CON.DLL\" (ByVal X)";
  const std::string rows[] = {"C:\\OUT\\CON.BAS = C:\\OUT\\CON",
                              "Attribute VB_Name = \"C:\\OUT\\CON\"",
                              "",
                              "Declare Sub AddNumbers" + declare,
                              "",
                              "AddNumbers    Declare Sub Sub2" + declare,
                              "",
                              "Sub2          Declare Sub Third" + declare,
                              "",
                              "Third"};
  const VtermScreen& screen = run.Screen();
  for (int row = 1; row <= PtyRun::kRows; ++row) {
    const std::size_t index = static_cast<std::size_t>(row - 1);
    EXPECT_EQ(screen.TrimmedRowText(row), index < std::size(rows) ? rows[index] : "") << row;
  }
  EXPECT_EQ(screen.CursorPosition().row, 11);
  EXPECT_EQ(screen.CursorPosition().column, 0);
  EXPECT_TRUE(screen.CursorVisible());
}

// The key prompt waits with everything printed before it on the screen.
TEST_F(HeldOutput, TheScreenIsUpToDateAtTheKeyPrompt) {
  drive_.Put(kListingPath, ListingOf(40));
  std::filesystem::remove(drive_.PathOf("OUT/keep"));
  std::filesystem::remove(drive_.PathOf("OUT"));
  PtyRun run({drive_.Root(), {}, std::nullopt});
  ASSERT_TRUE(run.WaitFor([](const VtermScreen& s) {
    return s.TrimmedRowText(5) == "Hit any key to return to system";
  }));
  EXPECT_EQ(run.Screen().TrimmedRowText(1), kReportLine.substr(0, kReportLine.size() - 2));
  EXPECT_TRUE(ShowsReport(run.Screen().TrimmedRowText(3), "Path not found"));
  ASSERT_TRUE(run.StillRunningAfter(300ms));  // past the discarding of keys typed before
  run.Type("x");
  EXPECT_EQ(run.Finish().exitStatus, 255);
}

// Continued after a stop at the key prompt, the program repaints its screen over what the shell
// drew, while the prompt still waits.
TEST_F(HeldOutput, ContinuedAtTheKeyPromptTheScreenIsRepaintedAtOnce) {
  drive_.Put(kListingPath, ListingOf(40));
  std::filesystem::remove(drive_.PathOf("OUT/keep"));
  std::filesystem::remove(drive_.PathOf("OUT"));
  PtyRun run({drive_.Root(), {}, std::nullopt}, /*inputFromDevNull=*/false, /*asJob=*/true);
  const auto shown = [](const VtermScreen& s) {
    return s.TrimmedRowText(5) == "Hit any key to return to system" &&
           s.TrimmedRowText(1) == kReportLine.substr(0, kReportLine.size() - 2);
  };
  ASSERT_TRUE(run.WaitFor(shown));
  run.Signal(SIGTSTP);
  ASSERT_TRUE(run.WaitStopped());
  for (int i = 0; i < PtyRun::kRows; ++i) run.ShowOthersOutput("shell\r\n");
  run.Signal(SIGCONT);
  EXPECT_TRUE(run.WaitFor(shown)) << run.Screen().RowText(1);
  run.Type("x");
  EXPECT_EQ(run.Finish().exitStatus, 255);
}

}  // namespace
}  // namespace kavronel::support
