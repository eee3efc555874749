#include "platform/posix/console_output.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "platform/byte_move.h"
#include "platform/posix/write_all.h"

namespace kavronel::platform {
namespace {

// Room for a flush's worth and more than the longest print makes (a text of 32,767 CRs streams
// as twice its length), so a print never has to be cut.
constexpr std::size_t kCapacity = 4 * kFlushBytes;

// Reached from signal handlers: the buffer, how far it holds whole prints, and how much of that a
// handler has already sent.
static_assert(std::atomic<std::size_t>::is_always_lock_free);
volatile sig_atomic_t gFd = -1;
volatile sig_atomic_t gWriting = 0;
char* volatile gBuffer = nullptr;
std::atomic<std::size_t> gCommitted{0};
std::atomic<std::size_t> gSent{0};

// The signals whose handlers flush: held back while a write to a file is under way, so that the
// handler never meets a flush half done.
sigset_t HandledSignals() {
  sigset_t signals;
  sigfillset(&signals);
  for (int synchronous : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP, SIGSYS}) {
    sigdelset(&signals, synchronous);
  }
  return signals;
}

}  // namespace

ConsoleOutput::ConsoleOutput(int fd) : fd_(fd), buffer_(new char[kCapacity]) {
  struct stat status {};
  const bool known = fstat(fd, &status) == 0;
  // Only a character device can be a terminal.
  terminal_ = (!known || S_ISCHR(status.st_mode)) && isatty(fd) == 1;
  regularFile_ = known && S_ISREG(status.st_mode);
  device_ = status.st_dev;
  inode_ = status.st_ino;
  gBuffer = buffer_.get();
  gCommitted = 0;
  gSent = 0;
  gFd = fd;
}

ConsoleOutput::~ConsoleOutput() {
  // Every end of the run flushes; should a way out have missed it, nothing printed is lost.
  screen_ = nullptr;
  WritePending();
  gFd = -1;
  gBuffer = nullptr;
}

void ConsoleOutput::Append(std::string_view bytes) {
  if (bytes.size() > kCapacity - size_) {
    WritePending();
    if (bytes.size() > kCapacity) {
      WriteAll(fd_, bytes.data(), bytes.size());
      return;
    }
  }
  MoveBytes(buffer_.get() + size_, bytes.data(), bytes.size());
  size_ += bytes.size();
}

void ConsoleOutput::EndPrint() {
  if (size_ >= kFlushBytes && regularFile_ && screen_ == nullptr) {
    // A file takes whole blocks, as writes that begin and end inside a page cost its cache more;
    // the rest, up to this print's end, waits for the next block or flush point.
    WriteUpTo(size_ - size_ % kFlushBytes);
    return;
  }
  gCommitted.store(size_, std::memory_order_relaxed);
  if (size_ >= kFlushBytes) Flush();
}

void ConsoleOutput::Flush() {
  if (screen_ != nullptr) screen_->Refresh();
  WritePending();
}

void ConsoleOutput::WritePending() { WriteUpTo(size_); }

// Writes the bytes before end; those after it are the start of what is pending, up to the end of
// the last print. A write to a file holds the signals back until they are in place, so that a
// handler always sends from the end of the last write to the end of the last print.
void ConsoleOutput::WriteUpTo(std::size_t end) {
  sigset_t held;
  if (regularFile_) {
    const sigset_t signals = HandledSignals();
    pthread_sigmask(SIG_BLOCK, &signals, &held);
  }
  gWriting = 1;
  const std::size_t sent = gSent.load(std::memory_order_relaxed);
  if (end > sent) WriteAll(fd_, buffer_.get() + sent, end - sent);
  size_ -= end;
  std::memmove(buffer_.get(), buffer_.get() + end, size_);
  gCommitted.store(size_, std::memory_order_relaxed);
  gSent.store(0, std::memory_order_relaxed);
  gWriting = 0;
  if (regularFile_) pthread_sigmask(SIG_SETMASK, &held, nullptr);
}

bool ConsoleOutput::SameDestination(const struct stat& status, bool terminal) const {
  return (terminal_ && terminal) || (status.st_dev == device_ && status.st_ino == inode_);
}

void ConsoleOutput::FlushForSignal() {
  // A write under way is left to itself: what it sent is a prefix of the output all the same.
  if (gFd < 0 || gBuffer == nullptr || gWriting != 0) return;
  const std::size_t sent = gSent.load(std::memory_order_relaxed);
  const std::size_t committed = gCommitted.load(std::memory_order_relaxed);
  if (committed > sent) WriteAll(gFd, gBuffer + sent, committed - sent);
  gSent.store(committed, std::memory_order_relaxed);
}

}  // namespace kavronel::platform
