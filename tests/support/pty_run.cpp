/*
 * Runs the program on the terminal side of a pseudo-terminal while the test reads and types on the
 * master side. The waiting methods call Drain in short steps, which feeds what arrives both to the
 * emulated screen and to the transcript. The program's end is collected once, by Reap or
 * WaitStopped, and ended_ then keeps later calls from waiting for the same process again.
 */
#include "support/pty_run.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

namespace kavronel::support {

PtyRun::PtyRun(const RunOptions& options, bool inputFromDevNull, bool asJob) {
  winsize size{};
  size.ws_row = kRows;
  size.ws_col = kColumns;
  if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) {
    throw std::runtime_error("openpty failed");
  }
  child_ = StartKavronel(options, [&] {
    if (asJob) {
      setpgid(0, 0);
    } else {
      // Only a session leader can take a controlling terminal, so setsid must come before the
      // ioctl.
      setsid();
      ioctl(slave_, TIOCSCTTY, 0);
    }
    const int input = inputFromDevNull ? open("/dev/null", O_RDONLY) : slave_;
    dup2(input, STDIN_FILENO);
    dup2(slave_, STDOUT_FILENO);
    dup2(slave_, STDERR_FILENO);
    close(master_);
    close(slave_);
  });
}

PtyRun::~PtyRun() {
  // A process already waited for must not be signalled, as its number may have been reused.
  // SIGKILL also ends a stopped program, so the blocking wait returns.
  if (!ended_) {
    kill(child_, SIGKILL);
    Reap(true);
  }
  close(master_);
  close(slave_);
}

// False means nothing came within the wait or the read failed. Since the test holds the slave side
// open, the program's end shows up here as a plain timeout.
bool PtyRun::Drain(std::chrono::milliseconds wait) {
  pollfd poller{master_, POLLIN, 0};
  if (poll(&poller, 1, static_cast<int>(wait.count())) <= 0) return false;
  char bytes[4096];
  const ssize_t count = read(master_, bytes, sizeof bytes);
  if (count <= 0) return false;
  const std::string_view sent(bytes, static_cast<std::size_t>(count));
  screen_.Feed(sent);
  transcript_ += sent;
  return true;
}

bool PtyRun::Reap(bool block) {
  if (ended_) return true;
  int status = 0;
  if (waitpid(child_, &status, block ? 0 : WNOHANG) != child_) return false;
  ended_ = true;
  result_ = EndedWith(status);
  return true;
}

bool PtyRun::WaitFor(const std::function<bool(const support::VtermScreen&)>& done,
                     std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  // The condition is tested before the clock, so a screen that already fits passes even with a
  // timeout of zero.
  while (!done(screen_)) {
    if (std::chrono::steady_clock::now() >= end) return false;
    Drain(std::chrono::milliseconds(20));
  }
  return true;
}

bool PtyRun::StillRunningAfter(std::chrono::milliseconds time) {
  const auto end = std::chrono::steady_clock::now() + time;
  while (std::chrono::steady_clock::now() < end) Drain(std::chrono::milliseconds(20));
  return !Reap(false);
}

void PtyRun::Type(std::string_view keys) {
  if (write(master_, keys.data(), keys.size()) < 0) throw std::runtime_error("write failed");
}

void PtyRun::Signal(int signal) { kill(child_, signal); }

bool PtyRun::WaitStopped(std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    int status = 0;
    if (ended_) return false;
    // WUNTRACED reports a stop as well as an end. An end seen here has to be recorded at once,
    // because its status cannot be fetched a second time.
    if (waitpid(child_, &status, WNOHANG | WUNTRACED) == child_) {
      if (WIFSTOPPED(status)) break;
      ended_ = true;
      result_ = EndedWith(status);
      return false;
    }
    if (std::chrono::steady_clock::now() >= end) return false;
    Drain(std::chrono::milliseconds(20));
  }
  // What it wrote before it stopped.
  while (Drain(std::chrono::milliseconds(10))) {
  }
  return true;
}

RunResult PtyRun::Finish(std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  // Reading goes on during the wait, or a program with much to write could block on a full
  // terminal and not end. On a timeout the result keeps its defaults, exit status -1 and signal 0,
  // and the destructor kills the program.
  while (!Reap(false) && std::chrono::steady_clock::now() < end) {
    Drain(std::chrono::milliseconds(20));
  }
  // What the program wrote last is still waiting on the master side.
  while (Drain(std::chrono::milliseconds(10))) {
  }
  return result_;
}

bool PtyRun::TerminalEchoes() const {
  const termios settings = TerminalSettings();
  return (settings.c_lflag & ECHO) != 0 && (settings.c_lflag & ICANON) != 0;
}

termios PtyRun::TerminalSettings() const {
  termios settings{};
  tcgetattr(slave_, &settings);
  return settings;
}

bool PtyRun::ScrollsTheWholeScreen() {
  // Moves to row 25, counted from 1, and clears it, so that the row holds the probe alone when the
  // line feed comes.
  screen_.Feed("\x1b[" + std::to_string(kRows) + ";1H\x1b[2Kprobe\n");
  return screen_.TrimmedRowText(kRows - 1) == "probe";
}

}  // namespace kavronel::support
