// The run frame on fake platforms, for the ends that a host cannot bring about on demand.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "runtime/frame.h"
#include "support/fake_console.h"
#include "support/fake_dos.h"
#include "support/fake_video.h"
#include "support/report.h"
#include "textio/run_time_error.h"

namespace kavronel::runtime {
namespace {

// A conversion whose body the test gives; its code base is fixed so reports can be compared
// byte for byte.
class ScriptedConversion : public Conversion {
 public:
  explicit ScriptedConversion(std::function<void()> body) : body_(std::move(body)) {}
  void ClearVariables() override { cleared = true; }
  void Enter() override {
    // Set before the body runs, because a body that raises an error never comes back here.
    entered = true;
    body_();
  }
  std::uint16_t CodeBase() const override { return 0xBEEF; }

  bool cleared = false;
  bool entered = false;

 private:
  std::function<void()> body_;
};

// Runs a scripted body in a frame built on fakes, then lets the test compare the exit status, the
// output and how far the run got.
class RunFrame : public ::testing::Test {
 protected:
  // The conversion lives only for this call, so its two flags are copied into the fixture before
  // it goes.
  int Run(std::function<void(Frame&)> body) {
    ScriptedConversion conversion([&] { body(frame_); });
    const int status = frame_.Run(conversion);
    entered_ = conversion.entered;
    cleared_ = conversion.cleared;
    return status;
  }
  // A failure raised inside the service called at position.
  static std::function<void(Frame&)> FailAt(std::uint16_t position, std::uint16_t number) {
    // Position and number are captured by value because the returned function outlives this call.
    // Enter comes before the raise so that the report can name the position.
    return [=](Frame& frame) {
      frame.calls().Enter(position);
      textio::RaiseError(number);
    };
  }

  support::FakeDos dos_;
  support::FakeVideo video_;
  support::FakeConsole console_;
  // Members are built in the order they are declared, so the fakes must stay above the frame that
  // takes them.
  Frame frame_{dos_, video_, console_};
  bool entered_ = false;
  bool cleared_ = false;
};

TEST_F(RunFrame, ReportOfARunTimeErrorNamesModuleAndLocation) {
  // The address in the report is the code base and the position last entered, here BEEF:12A4; a
  // failed run returns 255. The error number is still in the state afterwards.
  EXPECT_EQ(Run(FailAt(0x12A4, textio::kFileNotFound)), 255);
  EXPECT_EQ(console_.Output(), "\r\nFile not found in module KAVRONEL at address BEEF:12A4\r\n");
  EXPECT_EQ(frame_.state().pendingError, textio::kFileNotFound);
}

TEST_F(RunFrame, NumberWithoutTextIsUnprintableErrorWithItsLocation) {
  EXPECT_EQ(Run(FailAt(0x0040, 99)), 255);
  EXPECT_EQ(console_.Output(), "\r\nUnprintable error in module KAVRONEL at address BEEF:0040\r\n");
}

TEST_F(RunFrame, MemoryFaultIsReportedWithoutLocationOrPrompt) {
  // Both ends are the console, the condition under which an ordinary error asks for a key, so the
  // missing prompt is due to the kind of error alone.
  console_.inputIsConsole = console_.outputIsConsole = true;
  EXPECT_EQ(Run(FailAt(0x0040, 0x9802)), 255);
  EXPECT_EQ(video_.TrimmedRow(2), "Out of memory");
  EXPECT_EQ(video_.TrimmedRow(3), "");
  EXPECT_TRUE(console_.keyboard.empty());
  EXPECT_TRUE(video_.cursorVisible);
}

TEST_F(RunFrame, DivisionFaultIsRaisedAtTheNextServiceCall) {
  EXPECT_EQ(Run([&](Frame& frame) {
              // Setting the flag raises nothing by itself. The next Enter finds it, and the report
              // already carries that call's position, 0x0301.
              console_.divisionFault = true;
              frame.calls().Enter(0x0301);
            }),
            255);
  EXPECT_EQ(console_.Output(), "\r\nDivision by zero in module KAVRONEL at address BEEF:0301\r\n");
}

TEST_F(RunFrame, KeyPromptOnTheConsoleWaitsForOneKey) {
  console_.inputIsConsole = console_.outputIsConsole = true;
  EXPECT_EQ(Run(FailAt(0x0010, textio::kFileNotFound)), 255);
  EXPECT_EQ(video_.TrimmedRow(1), "");
  EXPECT_EQ(video_.TrimmedRow(2), "File not found in module KAVRONEL at address BEEF:0010");
  EXPECT_EQ(video_.TrimmedRow(3), "");
  EXPECT_EQ(video_.TrimmedRow(4), "Hit any key to return to system");
  // The order matters: discarding before the wait keeps keys typed earlier from answering the
  // prompt, and discarding after it leaves none behind.
  EXPECT_EQ(console_.keyboard, (std::vector<std::string>{"pause", "discard", "key", "discard"}));
  EXPECT_EQ(video_.cursor.row, 5);
  EXPECT_EQ(video_.cursor.column, 0);
  EXPECT_TRUE(video_.cursorVisible);
  EXPECT_FALSE(console_.handlersInstalled);
}

TEST_F(RunFrame, NoKeyPromptWhenInputOrOutputIsRedirected) {
  for (const bool inputRedirected : {true, false}) {
    support::FakeDos dos;
    support::FakeVideo video;
    support::FakeConsole console;
    // One pass redirects only the input, the other only the output; either alone must suppress the
    // prompt.
    console.inputIsConsole = !inputRedirected;
    console.outputIsConsole = inputRedirected;
    Frame frame(dos, video, console);
    // The body is given the local frame rather than the fixture's, so the error is raised in the
    // frame that is running.
    ScriptedConversion conversion([&] { FailAt(1, textio::kFileNotFound)(frame); });
    EXPECT_EQ(frame.Run(conversion), 255);
    EXPECT_TRUE(console.keyboard.empty()) << "input redirected: " << inputRedirected;
  }
}

TEST_F(RunFrame, NormalEndWritesNothing) {
  EXPECT_EQ(Run([](Frame& frame) {
              frame.calls().Enter(0x0020);
              frame.calls().EndProgram();
            }),
            0);
  EXPECT_EQ(console_.Output(), "");
  EXPECT_TRUE(console_.keyboard.empty());
}

// Opens C:\OUT.TXT as file 2 and prints to it, then ends at position 0x0077.
void PrintThenEnd(Frame& frame) {
  frame.calls().Enter(0x0011);
  frame.files().OpenForOutput("C:\\OUT.TXT", 2);
  frame.calls().Enter(0x0022);
  frame.printer().PrintItem(textio::Channel::File(2), "abc", textio::Separator::kEndOfLine);
  // The five bytes printed wait in the file's buffer until the files are closed. A write failure
  // therefore shows up at the end of the program, and its report names 0x0077, not the 0x0022 of
  // the print.
  frame.calls().Enter(0x0077);
  frame.calls().EndProgram();
}

TEST_F(RunFrame, FailureWhileClosingAtTheNormalEndIsReportedAtEndProgram) {
  dos_.ShortenWrite(1, 2);  // "abc" CR LF; the cut of the new file before it writes nothing
  EXPECT_EQ(Run(PrintThenEnd), 255);
  EXPECT_EQ(console_.Output(), "\r\nDisk full in module KAVRONEL at address BEEF:0077\r\n");
  EXPECT_EQ(dos_.Contents("C:\\OUT.TXT"), "abc");  // two of the five bytes missing
  EXPECT_EQ(dos_.OpenHandles(), 0u);
}

TEST_F(RunFrame, SecondFailureWhileClosingGivesASecondReportAtTheSameLocation) {
  // The body fails by itself while file 2 still has unwritten bytes, so closing the file after the
  // first report can fail as well.
  const auto body = [](Frame& frame) {
    frame.calls().Enter(0x0011);
    frame.files().OpenForOutput("C:\\OUT.TXT", 2);
    frame.printer().PrintItem(textio::Channel::File(2), "abc", textio::Separator::kEndOfLine);
    frame.calls().Enter(0x0055);
    textio::RaiseError(textio::kInputPastEndOfFile);
  };
  // Write 1 cuts the file and write 2 is the buffer going out at the close. Its DOS error 5
  // becomes the path/file access error of the second report.
  dos_.FailCall({support::FakeDos::Call::kWrite, 2}, platform::DosAnswer::Failed(5));
  EXPECT_EQ(Run(body), 255);
  EXPECT_EQ(console_.Output(),
            "\r\nInput past end of file in module KAVRONEL at address BEEF:0055\r\n"
            "\r\nPath/File access error in module KAVRONEL at address BEEF:0055\r\n");
  EXPECT_EQ(dos_.OpenHandles(), 0u);
}

// One line at most: what the host saw of the failure reported first, whatever the closing meets.
TEST_F(RunFrame, HostLineIsThatOfTheFirstReport) {
  const auto body = [](Frame& frame) {
    frame.files().OpenForOutput("C:\\OUT.TXT", 2);
    frame.printer().PrintItem(textio::Channel::File(2), "abc", textio::Separator::kEndOfLine);
    textio::RaiseError(textio::kPathNotFound, "C:\\IN.TXT: no directory IN in /drive");
  };
  dos_.FailCall({support::FakeDos::Call::kWrite, 2}, platform::DosAnswer::Failed(5));
  EXPECT_EQ(Run(body), 255);
  EXPECT_EQ(support::ReportsIn(console_.Output()).size(), 2u);
  EXPECT_EQ(frame_.hostSaw(), "C:\\IN.TXT: no directory IN in /drive");
}

TEST_F(RunFrame, SystemTooOldEndsWithTheFaultText) {
  // The version is checked before anything else of the conversion: neither ClearVariables nor
  // Enter runs, so the body given to Run is never called.
  console_.version = {2, 0};
  EXPECT_EQ(Run(FailAt(1, 1)), 255);
  EXPECT_EQ(console_.Output(), "\r\nrun-time error R6004\r\n- DOS 2.10 or later required");
  EXPECT_FALSE(cleared_);
  EXPECT_FALSE(entered_);
}

TEST_F(RunFrame, SystemFarTooOldReturnsAtOnceWithoutAWord) {
  console_.version = {1, 10};
  // Unlike version 2.0, which gives 255 and a text, this one returns 0 in silence.
  EXPECT_EQ(Run(FailAt(1, 1)), 0);
  EXPECT_EQ(console_.Output(), "");
  EXPECT_FALSE(entered_);
}

// A start-up failure writes its text alone; the run has failed, so the status says so.
TEST_F(RunFrame, StartUpFailureWritesTheTextAlone) {
  console_.inputIsConsole = console_.outputIsConsole = true;
  // The refusal comes between the two steps of the conversion: the variables are already cleared,
  // but Enter is not reached.
  console_.refuseHandlers = true;
  EXPECT_EQ(Run(FailAt(1, 1)), 255);
  // The text goes out through the console's own writes, although the output is a console and
  // run-time errors are drawn on the screen there.
  EXPECT_EQ(console_.Output(), "Error during run-time initialization");
  EXPECT_TRUE(cleared_);
  EXPECT_FALSE(entered_);
  EXPECT_TRUE(console_.keyboard.empty());
  EXPECT_FALSE(frame_.state().conversionRunning);
}

TEST_F(RunFrame, No87IsEchoedBeforeTheRun) {
  console_.environment["NO87"] = "  x y ";
  EXPECT_EQ(Run(FailAt(3, textio::kFileNotFound)), 255);
  ASSERT_GE(console_.writes.size(), 2u);
  // Leading blanks of the value are dropped, the trailing one stays, and the line end is a write
  // of its own. Both come ahead of the error report.
  EXPECT_EQ(console_.writes[0], "x y ");
  EXPECT_EQ(console_.writes[1], "\r\n");
}

}  // namespace
}  // namespace kavronel::runtime
