// The built program against real faults: a disk that fills, files and drives it may not write,
// standard output that takes nothing, and signals while it converts and while it waits.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "support/listing.h"
#include "support/program_test.h"
#include "support/pty_run.h"
#include "support/report.h"
#include "support/run_binary.h"
#include "support/temp_drive.h"

namespace kavronel {
namespace {

using namespace support;
using namespace std::chrono_literals;

// A listing of count exports, with or without the empty item that ends them.
std::string ListingOf(int count, bool endItem = true) {
  return Listing(ExportLines(count), endItem);
}

using RealFaults = ProgramTest;

// The module keeps exactly what the disk took: every block before the one that did not fit, and
// the part of it that did.
TEST_F(RealFaults, FileSizeLimitIsDiskFullAndKeepsWhatWasWritten) {
  constexpr int kExports = 40;
  drive_.Put(kListingPath, ListingOf(kExports));
  const std::string module = ModuleOfExports(kExports);
  ASSERT_GT(module.size(), 1536u);
  const long atTheClose = static_cast<long>(module.size()) - 5;  // the last block, at the close
  std::vector<std::string> positions;
  for (long limit : {0L, 512L, 1024L, 700L, atTheClose}) {
    SCOPED_TRACE(limit);
    // Standard output is a pipe: a file would be held to the limit as well.
    RunOptions options{drive_.Root(), {}, limit};
    options.output = OutputTo::kPipe;
    const RunResult result = RunKavronel(options);
    EXPECT_EQ(result.exitStatus, 255);
    EXPECT_EQ(result.signal, 0);
    const std::vector<Report> reports = ReportsIn(result.output);
    ASSERT_EQ(reports.size(), 1u) << result.output;
    EXPECT_EQ(reports[0].text, "Disk full");
    EXPECT_TRUE(result.output.ends_with(reports[0].position + "\r\n"));
    positions.push_back(reports[0].position);
    EXPECT_EQ(drive_.Get(kModulePath), module.substr(0, static_cast<std::size_t>(limit)));
  }
  // The last write-out fails in the closing call, the others in a printing call.
  for (std::size_t i = 0; i + 1 < positions.size(); ++i) EXPECT_NE(positions[i], positions.back());
}

TEST_F(RealFaults, ReadOnlyModuleIsAnAccessErrorAndStaysAsItWas) {
  drive_.Put(kListingPath, ListingOf(3));
  drive_.Put(kModulePath, "old contents");
  ASSERT_EQ(chmod(drive_.PathOf(kModulePath).c_str(), 0444), 0);
  const RunResult result = RunKavronel(Options());
  EXPECT_EQ(result.exitStatus, 255);
  const std::vector<Report> reports = ReportsIn(result.output);
  ASSERT_EQ(reports.size(), 1u) << result.output;
  EXPECT_EQ(reports[0].text, "Path/File access error");
  EXPECT_EQ(drive_.Get(kModulePath), "old contents");
}

// A drive mounted read-only is a write-protected disk, whether the module is new or old.
TEST_F(RealFaults, ReadOnlyDriveIsPermissionDenied) {
  if (geteuid() != 0) GTEST_SKIP() << "a read-only bind mount needs root";
  drive_.Put(kListingPath, ListingOf(3));
  TempDrive mountPoint('Y');
  const std::string target = mountPoint.Root();
  if (mount(drive_.Root().c_str(), target.c_str(), nullptr, MS_BIND, nullptr) != 0) {
    GTEST_SKIP() << "bind mount refused: " << std::strerror(errno);
  }
  if (mount(nullptr, target.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
    const int error = errno;
    umount2(target.c_str(), MNT_DETACH);
    GTEST_SKIP() << "read-only remount refused: " << std::strerror(error);
  }
  for (bool moduleExists : {false, true}) {
    SCOPED_TRACE(moduleExists);
    if (moduleExists) drive_.Put(kModulePath, "old contents");
    const RunResult result = RunKavronel({target, {}, std::nullopt});
    EXPECT_EQ(result.exitStatus, 255);
    const std::vector<Report> reports = ReportsIn(result.output);
    ASSERT_EQ(reports.size(), 1u) << result.output;
    EXPECT_EQ(reports[0].text, "Permission denied");
    EXPECT_TRUE(result.output.starts_with("C:\\LIBS\\MATHX.BAS = C:\\LIBS\\MATHX\r\n"));
    if (moduleExists) {
      EXPECT_EQ(drive_.Get(kModulePath), "old contents");
    } else {
      EXPECT_FALSE(drive_.Get(kModulePath));
    }
  }
  umount2(target.c_str(), MNT_DETACH);
}

// Standard output that takes nothing changes nothing else: the module is written whole and the
// run ends with its own status.
TEST_F(RealFaults, OutputThatTakesNothingLeavesTheRunAlone) {
  const int full = open("/dev/full", O_WRONLY);
  ASSERT_GE(full, 0);
  for (const OutputTo output : {OutputTo::kClosedPipe, OutputTo::kDescriptor}) {
    for (bool endItem : {true, false}) {
      SCOPED_TRACE(std::string(output == OutputTo::kClosedPipe ? "closed pipe" : "/dev/full") +
                   (endItem ? ", complete" : ", no end item"));
      drive_.Put(kListingPath, ListingOf(200, endItem));
      RunOptions options = Options();
      options.output = output;
      options.outputDescriptor = full;
      const RunResult result = RunKavronel(options);
      EXPECT_EQ(result.signal, 0);
      EXPECT_EQ(result.exitStatus, endItem ? 0 : 255);
      EXPECT_EQ(drive_.Get(kModulePath), ModuleOfExports(200));
    }
  }
  close(full);
}

// Interrupt keys pressed while the conversion runs are ignored: it ends as it would without.
TEST_F(RealFaults, InterruptKeysWhileConvertingChangeNothing) {
  constexpr int kExports = 30000;
  drive_.Put(kListingPath, ListingOf(kExports));
  const std::string module = ModuleOfExports(kExports);
  const int devNull = open("/dev/null", O_WRONLY);
  ASSERT_GE(devNull, 0);
  int sent = 0;
  bool caught = false;
  RunOptions options = Options();
  options.output = OutputTo::kDescriptor;
  options.outputDescriptor = devNull;
  options.whileRunning = [&](pid_t pid) {
    if (!caught) {
      caught = CatchesSignal(pid, SIGINT) && CatchesSignal(pid, SIGQUIT);
      return true;
    }
    // Only while the module is being written: the handlers are put back just before the end.
    struct stat status {};
    if (stat(drive_.PathOf(kModulePath).c_str(), &status) == 0 &&
        static_cast<std::size_t>(status.st_size) > module.size() / 2) {
      return false;
    }
    kill(pid, sent % 2 == 0 ? SIGINT : SIGQUIT);
    ++sent;
    usleep(200);
    return true;
  };
  const RunResult result = RunKavronel(options);
  close(devNull);
  EXPECT_GT(sent, 0) << "the run ended before an interrupt could reach it";
  EXPECT_EQ(result.signal, 0);
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(drive_.Get(kModulePath), module);
}

// A division fault sent to the process while it waits for the listing is noted by the handler
// and raised as run-time error 11 once the read it waited in is done.
TEST_F(RealFaults, DivisionFaultSentWhileWaitingIsDivisionByZero) {
  std::filesystem::create_directories(drive_.PathOf("Temp"));
  ASSERT_EQ(mkfifo(drive_.PathOf(kListingPath).c_str(), 0666), 0);
  // Held open both ways, so the run's read waits for the bytes rather than meeting an end.
  const int writer = open(drive_.PathOf(kListingPath).c_str(), O_RDWR);
  ASSERT_GE(writer, 0);
  const std::string listing = ListingOf(5);
  bool sent = false;
  RunOptions options = Options();
  options.beforeExec = [] { alarm(10); };
  options.whileRunning = [&](pid_t pid) {
    if (!CatchesSignal(pid, SIGFPE)) return true;
    usleep(50000);  // into the read of the listing
    sent = kill(pid, SIGFPE) == 0;
    return write(writer, listing.data(), listing.size()) != static_cast<ssize_t>(listing.size());
  };
  const RunResult result = RunKavronel(options);
  close(writer);
  ASSERT_TRUE(sent);
  EXPECT_EQ(result.signal, 0);
  EXPECT_EQ(result.exitStatus, 255);
  const std::vector<Report> reports = ReportsIn(result.output);
  ASSERT_EQ(reports.size(), 1u) << result.output;
  EXPECT_EQ(reports[0].text, "Division by zero");
}

constexpr const char* kPrompt = "Hit any key to return to system";

bool ShowsPrompt(const support::VtermScreen& screen) {
  for (int row = 1; row <= PtyRun::kRows; ++row) {
    if (screen.TrimmedRowText(row) == kPrompt) return true;
  }
  return false;
}

// A request to end the process, or a crash, at the prompt or in the middle of drawing the names,
// hands the terminal back whole: cursor shown, scroll region gone, echo and line editing back.
class TerminalSignals : public RealFaults,
                        public ::testing::WithParamInterface<std::tuple<int, bool>> {};

TEST_P(TerminalSignals, HandTheTerminalBack) {
  const auto [signal, atThePrompt] = GetParam();
  // Long enough that the run is still drawing when the test, however late it is scheduled, sends
  // the signal (20,000 names could be drawn and the terminal handed back before that).
  if (!atThePrompt) drive_.Put(kListingPath, ListingOf(400000));
  PtyRun run(Options());
  if (atThePrompt) {
    ASSERT_TRUE(run.WaitFor(ShowsPrompt));
    ASSERT_TRUE(run.StillRunningAfter(200ms));
  } else {
    ASSERT_TRUE(run.WaitFor([](const support::VtermScreen& screen) {
      return screen.TrimmedRowText(PtyRun::kRows - 1).starts_with(ExportName(0).substr(0, 7));
    }));
    ASSERT_FALSE(run.TerminalEchoes()) << "the run keeps typed keys off the screen";
  }
  run.Signal(signal);
  const RunResult result = run.Finish();
  EXPECT_EQ(result.signal, signal);
  // The cursor stays where the run was cut off: no line end follows the cursor shown again.
  EXPECT_TRUE(run.Transcript().ends_with("\x1b[?25h")) << run.Transcript().substr(
      run.Transcript().size() - std::min<std::size_t>(run.Transcript().size(), 40));
  EXPECT_TRUE(run.Screen().CursorVisible());
  EXPECT_TRUE(run.TerminalEchoes());
  EXPECT_TRUE(run.ScrollsTheWholeScreen());
}

INSTANTIATE_TEST_SUITE_P(Signals, TerminalSignals,
                         ::testing::Combine(::testing::Values(SIGTERM, SIGHUP, SIGABRT, SIGSEGV),
                                            ::testing::Bool()),
                         [](const auto& test) {
                           return std::string(sigabbrev_np(std::get<0>(test.param))) +
                                  (std::get<1>(test.param) ? "AtThePrompt" : "WhileDrawing");
                         });

// A stop (Ctrl-Z; sent here as a signal, the prompt having the signal keys off) hands the
// terminal back to the shell whole; once continued, the run takes it again and draws its screen
// over what the shell wrote meanwhile.
TEST_F(RealFaults, StopHandsTheTerminalBackAndContinuingTakesItAgain) {
  PtyRun run(Options(), /*inputFromDevNull=*/false, /*asJob=*/true);
  const support::VtermScreen& screen = run.Screen();
  const auto waitsForAKey = [&run](const support::VtermScreen& s) {
    return ShowsPrompt(s) && (run.TerminalSettings().c_lflag & ICANON) == 0;
  };
  ASSERT_TRUE(run.WaitFor(waitsForAKey));
  const std::string report = screen.TrimmedRowText(2);
  ASSERT_FALSE(report.empty());
  run.Signal(SIGTSTP);
  ASSERT_TRUE(run.WaitStopped());
  EXPECT_TRUE(run.Transcript().ends_with("\x1b[?25h")) << "a stop adds no line end";
  EXPECT_TRUE(screen.CursorVisible());
  EXPECT_TRUE(run.TerminalEchoes());
  // The shell's lines scroll the whole screen, the scroll region being gone.
  for (int i = 0; i < PtyRun::kRows + 5; ++i) {
    run.ShowOthersOutput("shell " + std::to_string(i) + "\r\n");
  }
  EXPECT_EQ(screen.TrimmedRowText(PtyRun::kRows - 1), "shell " + std::to_string(PtyRun::kRows + 4));

  run.Signal(SIGCONT);
  ASSERT_TRUE(run.WaitFor([&run](const support::VtermScreen& s) {
    return !s.CursorVisible() && (run.TerminalSettings().c_lflag & (ECHO | ICANON)) == 0;
  })) << "the terminal is not taken again, or the prompt does not wait for one key again";
  run.Type("k");
  const RunResult result = run.Finish();
  EXPECT_EQ(result.signal, 0);
  EXPECT_EQ(result.exitStatus, 255);
  EXPECT_EQ(screen.TrimmedRowText(2), report);
  EXPECT_EQ(screen.TrimmedRowText(4), kPrompt);
  for (int row : {1, 3}) EXPECT_EQ(screen.TrimmedRowText(row), "") << row;
  // Below the prompt, the line of what the host saw.
  EXPECT_TRUE(screen.TrimmedRowText(5).starts_with("kavronel: ")) << screen.RowText(5);
  for (int row = 6; row <= PtyRun::kRows; ++row) EXPECT_EQ(screen.TrimmedRowText(row), "") << row;
  EXPECT_TRUE(screen.CursorVisible());
  EXPECT_EQ(screen.CursorPosition().row, 6);
  EXPECT_EQ(screen.CursorPosition().column, 0);
  EXPECT_TRUE(run.TerminalEchoes());
  EXPECT_TRUE(run.ScrollsTheWholeScreen());
}

}  // namespace
}  // namespace kavronel
