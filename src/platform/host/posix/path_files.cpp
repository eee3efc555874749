#include "platform/host/path_files.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "platform/host/output_host.h"
#include "platform/host/posix/file_status.h"
#include "platform/host/posix/write_all.h"

namespace kavronel::platform {
namespace {

constexpr int kLinksFollowed = 40;  // as the kernel's own limit on a path's links

// What the signal handlers must reach: the temporary files to remove, and the line a shrinking
// input ends the run with. Each is set and cleared with the signals it concerns blocked.
struct Temporary {
  char* name;
  Temporary* next;
};
Temporary* gTemporaries = nullptr;
char* gShrinkLine = nullptr;
std::size_t gShrinkLineSize = 0;

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};

void RemoveTemporaries() {
  for (const Temporary* temporary = gTemporaries; temporary != nullptr;
       temporary = temporary->next) {
    unlink(temporary->name);
  }
}

void OnEndingSignal(int signal) {
  RemoveTemporaries();
  // The handler was reset on entry and the signal is not held back: raised again, it ends the
  // run as it would have.
  raise(signal);
}

void OnShrink(int) {
  RemoveTemporaries();
  WriteAll(STDERR_FILENO, gShrinkLine, gShrinkLineSize);
  _exit(1);
}

// The signals whose handlers read gTemporaries, held back while it changes.
class EndingSignalsHeld {
 public:
  EndingSignalsHeld() {
    sigset_t held;
    sigemptyset(&held);
    for (int signal : kEndingSignals) sigaddset(&held, signal);
    sigaddset(&held, SIGBUS);
    sigprocmask(SIG_BLOCK, &held, &before_);
  }
  ~EndingSignalsHeld() { sigprocmask(SIG_SETMASK, &before_, nullptr); }

 private:
  sigset_t before_;
};

void CatchEndingSignals() {
  static bool caught = false;
  if (caught) return;
  caught = true;
  for (int signal : kEndingSignals) {
    struct sigaction action {};
    struct sigaction before {};
    sigaction(signal, nullptr, &before);
    if (before.sa_handler == SIG_IGN) continue;  // ignored by whoever started the run: stays so
    action.sa_handler = OnEndingSignal;
    action.sa_flags = static_cast<int>(SA_RESETHAND | SA_NODEFER);
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
  }
}

char* Copied(const std::string& text) {
  char* copy = new char[text.size() + 1];
  std::memcpy(copy, text.c_str(), text.size() + 1);
  return copy;
}

// The handlers' copy of a temporary file's name, once the file is renamed or removed.
void ForgetTemporary(const std::string& name) {
  const EndingSignalsHeld held;
  for (Temporary** at = &gTemporaries; *at != nullptr; at = &(*at)->next) {
    if (name == (*at)->name) {
      const Temporary* gone = *at;
      *at = gone->next;
      delete[] gone->name;
      delete gone;
      return;
    }
  }
}

SystemError LastError() { return errno != 0 ? static_cast<SystemError>(errno) : ENOSPC; }

std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The file path names once its links to regular files are followed; it may not exist.
SystemError FollowLinks(std::string& path) {
  for (int i = 0; i < kLinksFollowed; ++i) {
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0) return errno == ENOENT ? 0 : LastError();
    if (!S_ISLNK(status.st_mode)) return 0;
    // A link to a device, FIFO or terminal is opened through the link itself, as the kernel
    // resolves it: /proc/self/fd/1 names no path that could be spelt out.
    struct stat target {};
    if (stat(path.c_str(), &target) == 0 && !S_ISREG(target.st_mode)) return 0;
    std::string link(static_cast<std::size_t>(status.st_size) + 1, '\0');
    const ssize_t length = readlink(path.c_str(), link.data(), link.size());
    if (length < 0) return LastError();
    link.resize(static_cast<std::size_t>(length));
    path = link.starts_with('/') ? link : DirectoryOf(path) + "/" + link;
  }
  return ELOOP;
}

}  // namespace

InputFile::~InputFile() {
  if (mapping_ != nullptr) munmap(mapping_, size_);
}

SystemError InputFile::Open(const std::string& path) {
  const int descriptor = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (descriptor < 0) return LastError();
  file_ = OwnedHandle(descriptor);
  struct stat status {};
  if (fstat(descriptor, &status) != 0) return LastError();
  kind_ = KindOf(status);
  size_ = static_cast<std::uint64_t>(status.st_size);
  identity_ = IdentityOf(status);
  return 0;
}

SystemError InputFile::Map(const std::string& shrinkLine) {
  if (size_ == 0) return 0;
  {
    const EndingSignalsHeld held;
    delete[] gShrinkLine;
    gShrinkLine = Copied(shrinkLine);
    gShrinkLineSize = shrinkLine.size();
    struct sigaction action {};
    action.sa_handler = OnShrink;
    sigemptyset(&action.sa_mask);
    for (int signal : kEndingSignals) sigaddset(&action.sa_mask, signal);
    sigaction(SIGBUS, &action, nullptr);
  }
  void* data = mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, static_cast<int>(file_.get()), 0);
  if (data == MAP_FAILED) return LastError();
  mapping_ = data;
  data_ = static_cast<const std::uint8_t*>(data);
  return 0;
}

SystemError CloseHostHandle(HostHandle handle) {
  return close(static_cast<int>(handle)) != 0 ? LastError() : 0;
}

SystemError OutputHost::DescribeOutput(std::string& path, OutputTarget& target) {
  if (const SystemError error = FollowLinks(path)) return error;
  struct stat status {};
  if (stat(path.c_str(), &status) == 0) {
    target.presence = OutputTarget::Presence::kExists;
    target.kind = KindOf(status);
    target.identity = IdentityOf(status);
    target.readOnly = IsReadOnly(status);
    target.kept = status.st_mode & 07777;
    return 0;
  }
  if (errno != ENOENT) return LastError();
  struct stat directory {};
  const bool noDirectory = stat(DirectoryOf(path).c_str(), &directory) != 0 && errno == ENOENT;
  target.presence =
      noDirectory ? OutputTarget::Presence::kNoDirectory : OutputTarget::Presence::kAbsent;
  const mode_t mask = umask(0);
  umask(mask);
  target.kept = 0666 & ~mask;
  return 0;
}

SystemError OutputHost::OpenStraight(const std::string& path, OwnedHandle& file) {
  const int descriptor = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (descriptor < 0) return LastError();
  file = OwnedHandle(descriptor);
  return 0;
}

// A FIFO without a reader is refused at once (ENXIO) rather than waited on.
bool OutputHost::MeansNoReader(SystemError error) { return error == ENXIO; }

SystemError OutputHost::CreateTemporaryBeside(const std::string& path, std::uint32_t kept,
                                              OwnedHandle& file, std::string& temporary) {
  std::string name = DirectoryOf(path) + "/.kx" + "XXXXXX";
  {
    const EndingSignalsHeld held;
    CatchEndingSignals();
    const int descriptor = mkostemp(name.data(), O_CLOEXEC);
    if (descriptor < 0) return LastError();
    file = OwnedHandle(descriptor);
    temporary = name;
    gTemporaries = new Temporary{Copied(name), gTemporaries};
  }
  if (fchmod(static_cast<int>(file.get()), static_cast<mode_t>(kept)) != 0) return LastError();
  return 0;
}

SystemError OutputHost::WriteOut(const OwnedHandle& file, std::string_view bytes) {
  errno = 0;
  if (WriteAll(static_cast<int>(file.get()), bytes.data(), bytes.size()) != bytes.size()) {
    return LastError();
  }
  return 0;
}

SystemError OutputHost::FlushToDisk(const OwnedHandle& file) {
  return fsync(static_cast<int>(file.get())) != 0 ? LastError() : 0;
}

SystemError OutputHost::RenameOver(const std::string& temporary, const std::string& path) {
  if (rename(temporary.c_str(), path.c_str()) != 0) return LastError();
  ForgetTemporary(temporary);
  // The rename itself lasts once the directory reaches the disk too.
  const int directory = open(DirectoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (directory >= 0) {
    fsync(directory);
    close(directory);
  }
  return 0;
}

void OutputHost::RemoveTemporary(const std::string& temporary) {
  const EndingSignalsHeld held;
  unlink(temporary.c_str());
  ForgetTemporary(temporary);
}

SystemError WriteStandardOutput(std::string_view bytes) {
  errno = 0;
  if (WriteAll(STDOUT_FILENO, bytes.data(), bytes.size()) != bytes.size()) return LastError();
  return 0;
}

SystemError CloseStandardOutput() {
  if (close(STDOUT_FILENO) != 0 && errno != EBADF) return LastError();
  return 0;
}

void IgnoreFileSizeSignal() { std::signal(SIGXFSZ, SIG_IGN); }

}  // namespace kavronel::platform
