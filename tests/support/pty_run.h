// Runs the built kavronel on a pseudo-terminal of 80 by 25 cells and shows what its terminal
// shows, through libvterm.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <functional>
#include <string>

#include "support/run_binary.h"
#include "support/vterm_screen.h"

namespace kavronel::support {

class PtyRun {
 public:
  static constexpr int kColumns = 80;
  static constexpr int kRows = 25;

  // Standard output is the terminal; standard input too, unless inputFromDevNull. The program
  // leads a session of its own with the terminal as its controlling one; asJob instead makes it
  // a job of the test (its own process group in the test's session, the terminal not its
  // controlling one), whose group is not orphaned, so that a stop signal really stops it.
  PtyRun(const RunOptions& options, bool inputFromDevNull = false, bool asJob = false);
  ~PtyRun();
  PtyRun(const PtyRun&) = delete;
  PtyRun& operator=(const PtyRun&) = delete;

  // Reads the terminal until done(screen) holds or the time is up; gives whether it held.
  bool WaitFor(const std::function<bool(const support::VtermScreen&)>& done,
               std::chrono::milliseconds timeout = std::chrono::seconds(5));
  // Reads the terminal for a while; gives whether the program is still running afterwards.
  bool StillRunningAfter(std::chrono::milliseconds time);
  void Type(std::string_view keys);
  void Signal(int signal);
  // Reads the terminal until the program has stopped or the time is up; gives whether it stopped.
  bool WaitStopped(std::chrono::milliseconds timeout = std::chrono::seconds(5));
  // Shows bytes on the emulated terminal as another program, such as the shell, would.
  void ShowOthersOutput(std::string_view bytes) { screen_.Feed(bytes); }
  // Waits for the program to end and reads all it left on the terminal.
  RunResult Finish(std::chrono::milliseconds timeout = std::chrono::seconds(5));

  const support::VtermScreen& Screen() const { return screen_; }
  // Every byte the program sent to the terminal, as sent.
  const std::string& Transcript() const { return transcript_; }
  // The terminal's settings as the program left them.
  bool TerminalEchoes() const;
  termios TerminalSettings() const;
  // Once the program has ended: whether a line feed on the last row scrolls the whole screen, as
  // it does once the program's scroll region (the text area) is gone. The probe is fed to the
  // emulated terminal, so it changes nothing the test has still to read.
  bool ScrollsTheWholeScreen();

 private:
  // Reads what the terminal has within the wait; gives whether there was anything.
  bool Drain(std::chrono::milliseconds wait);
  bool Reap(bool block);

  int master_ = -1;
  int slave_ = -1;  // kept open, so the terminal and its settings outlive the program
  pid_t child_ = -1;
  bool ended_ = false;
  RunResult result_;
  support::VtermScreen screen_{kColumns, kRows};
  std::string transcript_;
};

}  // namespace kavronel::support
