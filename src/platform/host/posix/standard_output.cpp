#include "platform/host/standard_output.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/host/posix/file_status.h"
#include "platform/host/posix/write_all.h"

namespace kavronel::platform {
namespace {

// Set while held bytes are written or moved: a signal's handler that comes then leaves them to
// the write under way, whose bytes are a prefix of the output all the same.
volatile sig_atomic_t gWriting = 0;
sigset_t gHeldBefore;

// The signals whose handlers flush: held back while a write to a file is under way, so that the
// handler never meets a flush half done. A file's write never waits long, so they may wait for it.
sigset_t HandledSignals() {
  sigset_t signals;
  sigfillset(&signals);
  for (int synchronous : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP, SIGSYS}) {
    sigdelset(&signals, synchronous);
  }
  return signals;
}

}  // namespace

HostHandle StandardOutput::Handle() { return STDOUT_FILENO; }

OutputFound StandardOutput::FindOutput(HostHandle output) {
  const int fd = static_cast<int>(output);
  struct stat status {};
  const bool known = fstat(fd, &status) == 0;
  OutputFound found;
  // Only a character device can be a terminal.
  found.terminal = (!known || S_ISCHR(status.st_mode)) && isatty(fd) == 1;
  found.regularFile = known && S_ISREG(status.st_mode);
  if (known) found.identity = IdentityOf(status);
  return found;
}

void StandardOutput::WriteOutput(HostHandle output, const char* bytes, std::size_t count) {
  WriteAll(static_cast<int>(output), bytes, count);
}

void StandardOutput::StartHeldWrite(bool regularFile) {
  if (regularFile) {
    const sigset_t signals = HandledSignals();
    pthread_sigmask(SIG_BLOCK, &signals, &gHeldBefore);
  }
  gWriting = 1;
}

void StandardOutput::EndHeldWrite(bool regularFile) {
  gWriting = 0;
  if (regularFile) pthread_sigmask(SIG_SETMASK, &gHeldBefore, nullptr);
}

bool StandardOutput::EnterLastFlush() { return gWriting == 0; }

void StandardOutput::LeaveLastFlush() {}

}  // namespace kavronel::platform
