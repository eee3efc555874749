#include "platform/host/host_console.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>

#include "platform/console/console_output.h"
#include "platform/host/posix/key_prompt.h"
#include "platform/host/posix/screen_restore.h"
#include "platform/shared/cp437.h"

namespace kavronel::platform {
namespace {

// Reached from signal handlers, so they live outside any object.
std::atomic<bool> gDivisionFault{false};
static_assert(std::atomic<bool>::is_always_lock_free);

// Async-signal-safe: only tcsetattr and what the terminal's restore itself allows.
void HandBackTerminal(bool forStop = false) {
  // What was printed goes out before the process dies or stops, up to the end of the last print.
  HostConsoleOutput::FlushWholePrints();
  PutBackFoundSettings();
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
  TakePromptSettings();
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
  gDivisionFault.store(true, std::memory_order_relaxed);
}

// Runs with SA_RESETHAND and SA_NODEFER: the raise delivers the signal's own default action.
void HandBackAndDie(int signal) {
  HandBackTerminal();
  raise(signal);
}

// The signals with a handling of their own, and every other signal whose default action ends the
// process, SIGKILL aside (with the real-time signals, below). A crash is an end as well: the
// terminal goes back before the process dies.
constexpr int kRunSignals[] = {
    SIGINT,    SIGQUIT,   SIGFPE,  SIGPIPE, SIGXFSZ, SIGTSTP, SIGTERM,
    SIGHUP,    SIGABRT,   SIGSEGV, SIGBUS,  SIGILL,  SIGUSR1, SIGUSR2,
    SIGALRM,   SIGVTALRM, SIGPROF, SIGXCPU, SIGSYS,  SIGTRAP, SIGIO,
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};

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
    case SIGTSTP:
      action.sa_handler = HandBackAndStop;
      action.sa_flags = SA_RESTART;
      break;
    // A failed write to standard output is ignored. A file-size limit (ulimit -f) would kill
    // the process on the write that crosses it; ignored, that write comes back short and the
    // file services report a full disk.
    case SIGPIPE:
    case SIGXFSZ:
      action.sa_handler = SIG_IGN;
      break;
    default:  // the ending signals
      action.sa_handler = HandBackAndDie;
      action.sa_flags = static_cast<int>(SA_RESETHAND | SA_NODEFER);
      break;
  }
  return action;
}

// A signal that the program was started to ignore (nohup, a shell without job control) stays
// ignored; only the interrupt keys and the division fault are the run's own.
bool KeepsIgnored(int signal, const struct sigaction& found) {
  return signal != SIGINT && signal != SIGQUIT && signal != SIGFPE && signal != SIGPIPE &&
         signal != SIGXFSZ && found.sa_handler == SIG_IGN;
}

}  // namespace

bool HostConsole::InputIsConsole() { return isatty(STDIN_FILENO) == 1; }

bool HostConsole::OutputIsConsole() { return output_.Terminal(); }

void HostConsole::WriteTerminalText(std::string_view bytes, bool keepControls) {
  WriteStandardOutput(TerminalText(bytes, keepControls));
}

bool HostConsole::ConsoleDrawsScreen() {
  // A terminal that cannot place its cursor gets the printed text as a stream.
  const char* terminal = std::getenv("TERM");
  return terminal == nullptr || std::string_view(terminal) != "dumb";
}

std::optional<std::string> HostConsole::Environment(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

// One call per signal sets the handler and reads what it replaces; the few found ignored are put
// back. Meanwhile the signals are held, so one that arrives for an ignored signal is dropped as the
// ignoring would have dropped it.
bool HostConsole::InstallRunHandlers() {
  sigset_t held;
  sigset_t found;
  sigfillset(&held);
  sigprocmask(SIG_BLOCK, &held, &found);
  bool installed = true;
  const auto install = [&installed](int signal) {
    const struct sigaction action = ActionFor(signal);
    struct sigaction replaced {};
    if (sigaction(signal, &action, &replaced) != 0) {
      // A signal the host keeps for itself (valgrind does) may still be read: one it shows as
      // ignored stays so, as any other found ignored.
      installed =
          sigaction(signal, nullptr, &replaced) == 0 && KeepsIgnored(signal, replaced) && installed;
    } else if (KeepsIgnored(signal, replaced)) {
      installed = sigaction(signal, &replaced, nullptr) == 0 && installed;
    }
  };
  for (int signal : kRunSignals) install(signal);
#ifdef SIGRTMIN  // not every POSIX system has the real-time signals
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) install(signal);
#endif
  sigprocmask(SIG_SETMASK, &found, nullptr);
  return installed;
}

std::atomic<bool>& HostConsole::DivisionFault() { return gDivisionFault; }

void HostConsole::DiscardPendingInput() { tcflush(STDIN_FILENO, TCIFLUSH); }

void HostConsole::WaitForKey() { ReadPromptKey(output_); }

}  // namespace kavronel::platform
