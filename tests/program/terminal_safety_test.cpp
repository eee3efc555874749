// The terminal in the hands of a hostile listing, environment or caller: text that reaches it by
// any path is shown, never obeyed; a terminal that cannot place its cursor gets a stream; every
// signal that ends the process hands the terminal back first; and a terminal or pipe left
// non-blocking loses nothing.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <thread>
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

constexpr const char* kPrompt = "Hit any key to return to system";
// Sequences that the program never sends of its own: a window title and a colour.
constexpr const char* kTitle = "\x1b]2;owned\x07";
constexpr const char* kRed = "\x1b[31m";
// How the screen shows them: ESC as its glyph, BEL too where it is no control code.
constexpr const char* kEscGlyph = "\xE2\x86\x90";  // ←

std::string ListingFor(const std::string& library, const std::vector<std::string>& names,
                       bool endItem = true) {
  std::string text =
      DosLines({"Library export table", "Exports from " + library, "ordinal hint name", ""});
  for (const std::string& name : names) text += "1 0 " + name + " (A000)\r\n";
  return endItem ? text + "\r\n" : text;
}

bool ScreenShows(const VtermScreen& screen, const std::string& text) {
  for (int row = 1; row <= PtyRun::kRows; ++row) {
    if (screen.RowText(row).find(text) != std::string::npos) return true;
  }
  return false;
}

bool ShowsPrompt(const VtermScreen& screen) { return ScreenShows(screen, kPrompt); }

// The Temp directory is there: without a listing the run fails with "File not found".
class TerminalSafety : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    std::filesystem::create_directories(drive_.PathOf("Temp"));
  }
};

// The module (or the NO87 echo) carries sequences; whatever path takes them to the terminal,
// they are shown as glyphs and the terminal obeys none of them.
TEST_F(TerminalSafety, TextReachingTheTerminalIsShownNotObeyed) {
  const std::string hostile = std::string("A") + kRed + "B";
  struct Case {
    const char* name;
    const char* library;  // the module is this with BAS for its last three characters
    const char* no87;     // nullptr: not set
    bool outputToFile;    // standard output redirected, the terminal still the controlling one
  };
  const Case cases[] = {
      {"module CON", "C:\\LIBS\\CON.DLL", nullptr, false},
      {"module SCRN:", "SCRN:DLL", nullptr, false},
      {"module CONS:", "CONS:DLL", nullptr, false},
      {"module CON, output redirected", "C:\\LIBS\\CON.DLL", nullptr, true},
      {"NO87 echo", "C:\\LIBS\\MATHX.DLL", "\x1b]2;owned\x07N\x1b[31mO", false},
      {"NO87 echo, output redirected", "C:\\LIBS\\MATHX.DLL", nullptr, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    drive_.Put(kListingPath, ListingFor(c.library, {hostile, std::string("T") + kTitle}));
    RunOptions options = Options();
    if (c.no87 != nullptr) options.environment.emplace_back("NO87", c.no87);
    if (c.outputToFile) {
      options.beforeExec = [] {
        const int file = open("/dev/null", O_WRONLY);
        dup2(file, STDOUT_FILENO);
      };
    }
    PtyRun run(options);
    const RunResult result = run.Finish();
    EXPECT_EQ(result.exitStatus, 0);
    const std::string& sent = run.Transcript();
    EXPECT_EQ(sent.find("\x1b]"), std::string::npos) << "a title sequence reached the terminal";
    EXPECT_EQ(sent.find(kRed), std::string::npos) << "a colour reached the terminal";
    if (!c.outputToFile) {
      // The module's lines and the echoed names, drawn on the screen with the glyph for ESC.
      EXPECT_TRUE(ScreenShows(run.Screen(), std::string("A") + kEscGlyph + "[31mB"));
      EXPECT_TRUE(run.Screen().CursorVisible());
      EXPECT_TRUE(run.TerminalEchoes());
    } else if (std::string(c.library).find("CON") != std::string::npos) {
      EXPECT_NE(sent.find(std::string("Declare Sub A") + kEscGlyph + "[31mB Lib"),
                std::string::npos)
          << sent;
    }
  }
}

// TERM=dumb: the printed text goes to the terminal as a stream, with no sequence of any kind;
// the key prompt still waits for a key.
TEST_F(TerminalSafety, ADumbTerminalGetsAStreamOfText) {
  for (bool endItem : {true, false}) {
    SCOPED_TRACE(endItem ? "complete" : "failing");
    drive_.Put(kListingPath, ListingFor("C:\\LIBS\\MATHX.DLL",
                                        {"AddNumbers", std::string("A") + kRed + "B"}, endItem));
    RunOptions options = Options();
    options.environment.emplace_back("TERM", "dumb");
    options.environment.emplace_back("NO87", std::string("N") + kTitle);
    PtyRun run(options);
    if (!endItem) {
      ASSERT_TRUE(run.WaitFor(ShowsPrompt)) << run.Transcript();
      ASSERT_TRUE(run.StillRunningAfter(300ms)) << "the prompt waits for a key";
      run.Type("k");
    }
    const RunResult result = run.Finish();
    EXPECT_EQ(result.exitStatus, endItem ? 0 : 255);
    const std::string& sent = run.Transcript();
    EXPECT_EQ(sent.find('\x1b'), std::string::npos) << sent;
    const std::string glyph = std::string(kEscGlyph);
    // The terminal itself puts a CR before each LF.
    EXPECT_TRUE(sent.starts_with("N" + glyph + "]2;owned\xE2\x80\xA2\r\r\n")) << sent;
    EXPECT_NE(sent.find("C:\\LIBS\\MATHX.BAS = C:\\LIBS\\MATHX\r\r\n"
                        "AddNumbers    A" +
                        glyph + "[31mB"),
              std::string::npos)
        << sent;
    if (!endItem) {
      std::string lines = sent;
      for (std::size_t at; (at = lines.find("\r\r\n")) != std::string::npos;) lines.erase(at, 1);
      ASSERT_EQ(ReportsIn(lines).size(), 1u) << sent;
      EXPECT_EQ(ReportsIn(lines)[0].text, "Input past end of file");
    }
    EXPECT_TRUE(run.TerminalEchoes());
  }
}

int Sigrtmin() { return SIGRTMIN; }
int Sigrtmax() { return SIGRTMAX; }

// Every signal whose default action ends the process, at the prompt: the terminal is handed
// back whole and the process dies of that signal.
TEST_F(TerminalSafety, EverySignalThatEndsTheRunHandsTheTerminalBack) {
  const std::vector<int> signals = {SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF,    SIGXCPU,
                                    SIGPWR,  SIGSYS,  SIGTRAP, SIGIO,     Sigrtmin(), Sigrtmax()};
  for (int signal : signals) {
    SCOPED_TRACE(strsignal(signal));
    RunOptions options = Options();  // no listing: a report, then the prompt
    options.beforeExec = [] {
      const rlimit noCore{0, 0};
      setrlimit(RLIMIT_CORE, &noCore);
    };
    PtyRun run(options);
    ASSERT_TRUE(run.WaitFor(ShowsPrompt));
    ASSERT_FALSE(run.Screen().CursorVisible());
    ASSERT_FALSE(run.TerminalEchoes());
    run.Signal(signal);
    const RunResult result = run.Finish();
    EXPECT_EQ(result.signal, signal);
    EXPECT_TRUE(run.Screen().CursorVisible());
    EXPECT_TRUE(run.TerminalEchoes());
    EXPECT_TRUE(run.ScrollsTheWholeScreen());
  }
}

// A signal that the program was started to ignore (nohup, for a hangup) stays ignored: the run
// goes on.
TEST_F(TerminalSafety, SignalsIgnoredAtTheStartStayIgnored) {
  for (int signal : {SIGUSR1, SIGALRM, SIGPROF, SIGTERM, SIGHUP, Sigrtmin()}) {
    SCOPED_TRACE(strsignal(signal));
    RunOptions options = Options();
    options.beforeExec = [signal] { ::signal(signal, SIG_IGN); };
    PtyRun run(options);
    ASSERT_TRUE(run.WaitFor(ShowsPrompt));
    run.Signal(signal);
    ASSERT_TRUE(run.StillRunningAfter(300ms)) << "the signal ended the run";
    run.Type("k");
    const RunResult result = run.Finish();
    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(result.exitStatus, 255);
    EXPECT_TRUE(run.TerminalEchoes());
  }
}

// A terminal left non-blocking by the caller and read late: every drawing reaches it, the
// hand-back included, and the screen ends as it does on a blocking one.
TEST_F(TerminalSafety, ANonBlockingTerminalLosesNothing) {
  drive_.Put(kListingPath, Listing(ExportLines(3000)));
  std::vector<std::string> rows[2];
  for (bool nonBlocking : {false, true}) {
    SCOPED_TRACE(nonBlocking ? "non-blocking" : "blocking");
    RunOptions options = Options();
    if (nonBlocking) {
      options.beforeExec = [] {
        fcntl(STDOUT_FILENO, F_SETFL, fcntl(STDOUT_FILENO, F_GETFL) | O_NONBLOCK);
      };
    }
    PtyRun run(options);
    std::this_thread::sleep_for(300ms);  // the terminal fills meanwhile
    const RunResult result = run.Finish(10s);
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_TRUE(run.Screen().CursorVisible());
    EXPECT_TRUE(run.TerminalEchoes());
    for (int row = 1; row <= PtyRun::kRows; ++row) {
      rows[nonBlocking].push_back(run.Screen().RowText(row));
    }
    EXPECT_TRUE(run.ScrollsTheWholeScreen());
  }
  EXPECT_EQ(rows[1], rows[0]);
  // The last line of names, above the empty line that its end began.
  EXPECT_NE(rows[1][PtyRun::kRows - 3].find("Export12999"), std::string::npos)
      << rows[1][PtyRun::kRows - 3];
}

// Standard output a pipe left non-blocking and read late: the stream arrives whole.
TEST_F(TerminalSafety, ANonBlockingPipeLosesNothing) {
  drive_.Put(kListingPath, Listing(ExportLines(20000), false));
  RunOptions throughPipe = Options();
  throughPipe.output = OutputTo::kPipe;
  const RunResult blocking = RunKavronel(throughPipe);
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  fcntl(ends[1], F_SETFL, O_NONBLOCK);
  std::string received;
  std::thread reader([&] {
    std::this_thread::sleep_for(300ms);
    char bytes[65536];
    for (ssize_t count; (count = read(ends[0], bytes, sizeof bytes)) > 0;) {
      received.append(bytes, static_cast<std::size_t>(count));
    }
  });
  RunOptions nonBlocking = Options();
  nonBlocking.output = OutputTo::kDescriptor;
  nonBlocking.outputDescriptor = ends[1];
  const RunResult result = RunKavronel(nonBlocking);
  close(ends[1]);
  reader.join();
  close(ends[0]);
  EXPECT_EQ(result.exitStatus, 255);
  ASSERT_GT(blocking.output.size(), 200000u);
  // The report, written last, is there as well; only its code base differs from run to run.
  ASSERT_EQ(ReportsIn(received).size(), 1u);
  const std::size_t location = blocking.output.size() - std::string("XXXX:XXXX\r\n").size();
  EXPECT_EQ(received.size(), blocking.output.size());
  EXPECT_TRUE(received.substr(0, location) == blocking.output.substr(0, location));
  EXPECT_EQ(received.substr(location + 4), blocking.output.substr(location + 4));
}

}  // namespace
}  // namespace kavronel
