#include "platform/posix/host_console.h"

#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/posix/terminal_restore.h"

namespace kavronel::platform {
namespace {

// Reached from signal handlers, so they live outside any object.
volatile sig_atomic_t gDivisionFault = 0;
volatile sig_atomic_t gKeyPromptRaw = 0;
struct termios gKeyPromptFound;
struct termios gKeyPromptSettings;

// The system the host stands for: new enough for every check of the start.
constexpr SystemVersion kHostVersion{5, 0};
constexpr auto kKeyPromptPause = std::chrono::milliseconds(100);

// Async-signal-safe: only tcsetattr and what the terminal's restore itself allows.
void HandBackTerminal(bool forStop = false) {
  if (gKeyPromptRaw) tcsetattr(STDIN_FILENO, TCSANOW, &gKeyPromptFound);
  if (forStop) {
    HandBackTerminalForStop();
  } else {
    RestoreTerminalAfterSignal();
  }
}

void IgnoreInterruptKey(int) {}

// A stop (Ctrl-Z) hands the terminal back to the shell as an end would, the process stops by the
// signal's default action, and once continued the run takes the terminal again; the screen is
// drawn again at the next flush.
void HandBackAndStop(int) {
  const int error = errno;
  HandBackTerminal(/*forStop=*/true);
  struct sigaction stop {};
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  struct sigaction own {};
  sigaction(SIGTSTP, &stop, &own);
  raise(SIGTSTP);  // blocked in here, so it waits for the unblock
  sigset_t stopSignal;
  sigemptyset(&stopSignal);
  sigaddset(&stopSignal, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &stopSignal, nullptr);  // stops here until continued
  sigaction(SIGTSTP, &own, nullptr);
  TakeTerminalAfterStop();
  if (gKeyPromptRaw) tcsetattr(STDIN_FILENO, TCSANOW, &gKeyPromptSettings);
  errno = error;
}

// The conversion divides nothing, so a division fault is one sent to the process: it is noted
// and raised as run-time error 11 at the next service call. A fault from the processor itself
// cannot be resumed; the terminal is handed back and the process dies of it.
void NoteDivisionFault(int signal, siginfo_t* info, void*) {
  if (info != nullptr && info->si_code > 0) {
    HandBackTerminal();
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigaction(signal, &fallback, nullptr);
    return;
  }
  gDivisionFault = 1;
}

// Runs with SA_RESETHAND and SA_NODEFER: the raise delivers the signal's own default action.
void HandBackAndDie(int signal) {
  HandBackTerminal();
  raise(signal);
}

struct sigaction ActionFor(int signal) {
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  switch (signal) {
    case SIGINT:
    case SIGQUIT:
      action.sa_handler = IgnoreInterruptKey;
      action.sa_flags = SA_RESTART;
      break;
    case SIGFPE:
      action.sa_sigaction = NoteDivisionFault;
      action.sa_flags = SA_SIGINFO | SA_RESTART;
      break;
    case SIGTERM:
    case SIGHUP:
    // A crash is an end as well: the terminal goes back before the process dies of it.
    case SIGABRT:
    case SIGSEGV:
    case SIGBUS:
    case SIGILL:
      action.sa_handler = HandBackAndDie;
      action.sa_flags = static_cast<int>(SA_RESETHAND | SA_NODEFER);
      break;
    case SIGTSTP:
      action.sa_handler = HandBackAndStop;
      action.sa_flags = SA_RESTART;
      break;
    // A failed write to standard output is ignored. A file-size limit (ulimit -f) would kill
    // the process on the write that crosses it; ignored, that write comes back short and the
    // file services report a full disk.
    default:  // SIGPIPE, SIGXFSZ
      action.sa_handler = SIG_IGN;
      break;
  }
  return action;
}

// A hangup or termination that the program was started to ignore (nohup) stays ignored; so does
// a stop, which a shell without job control leaves ignored.
bool KeepsIgnored(int signal, const struct sigaction& found) {
  return (signal == SIGHUP || signal == SIGTERM || signal == SIGTSTP) &&
         found.sa_handler == SIG_IGN;
}

}  // namespace

bool HostConsole::InputIsConsole() { return isatty(STDIN_FILENO) == 1; }

bool HostConsole::OutputIsConsole() { return isatty(STDOUT_FILENO) == 1; }

void HostConsole::WriteStandardOutput(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

std::optional<std::string> HostConsole::Environment(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

SystemVersion HostConsole::Version() { return kHostVersion; }

bool HostConsole::InstallRunHandlers() {
  for (std::size_t i = 0; i < kRunSignals.size(); ++i) {
    const struct sigaction action = ActionFor(kRunSignals[i]);
    if (sigaction(kRunSignals[i], nullptr, &found_[i]) != 0 ||
        (!KeepsIgnored(kRunSignals[i], found_[i]) &&
         sigaction(kRunSignals[i], &action, nullptr) != 0)) {
      PutBack(i);
      return false;
    }
  }
  return true;
}

void HostConsole::RemoveRunHandlers() {
  // The process ends right after this: an interrupt key pressed from now on is dropped with it,
  // not left to end a finished run by a signal after all.
  sigset_t interruptKeys;
  sigemptyset(&interruptKeys);
  sigaddset(&interruptKeys, SIGINT);
  sigaddset(&interruptKeys, SIGQUIT);
  sigprocmask(SIG_BLOCK, &interruptKeys, nullptr);
  PutBack(kRunSignals.size());
}

void HostConsole::PutBack(std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) sigaction(kRunSignals[i], &found_[i], nullptr);
}

bool HostConsole::TakeDivisionFault() {
  if (!gDivisionFault) return false;
  gDivisionFault = 0;
  return true;
}

void HostConsole::Pause() { std::this_thread::sleep_for(kKeyPromptPause); }

void HostConsole::DiscardPendingInput() { tcflush(STDIN_FILENO, TCIFLUSH); }

void HostConsole::ReadKey() {
  struct termios found;
  if (tcgetattr(STDIN_FILENO, &found) != 0) return;
  struct termios raw = found;
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  gKeyPromptFound = found;
  gKeyPromptSettings = raw;
  gKeyPromptRaw = 1;
  if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0) {
    char key;
    while (read(STDIN_FILENO, &key, 1) < 0 && errno == EINTR) {
    }
  }
  // Noted first: a stop in between then cannot put the raw settings back after these.
  gKeyPromptRaw = 0;
  tcsetattr(STDIN_FILENO, TCSANOW, &found);
}

}  // namespace kavronel::platform
