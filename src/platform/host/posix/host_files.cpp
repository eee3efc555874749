#include "platform/host/host_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "platform/host/posix/file_status.h"
#include "platform/host/posix/host_errors.h"
#include "platform/host/posix/write_all.h"
#include "platform/host/standard_output.h"
#include "platform/shared/cp437.h"
#include "platform/shared/shown.h"

namespace kavronel::platform {
namespace {

int Descriptor(HostHandle handle) { return static_cast<int>(handle); }

std::string Joined(const std::string& directory, std::string_view entry) {
  std::string path = directory;
  path += '/';
  path += entry;
  return path;
}

int FlagsFor(OpenPurpose purpose) {
  const int access = purpose == OpenPurpose::kRead    ? O_RDONLY
                     : purpose == OpenPurpose::kWrite ? O_WRONLY
                                                      : O_RDWR;
  return access | O_CLOEXEC | O_NOCTTY;
}

// Once open, the descriptor blocks again, so reads and writes wait as on any file.
bool OpenWithoutWaiting(const char* path, int flags, mode_t mode, HostHandle& handle) {
  const int descriptor = open(path, flags | O_NONBLOCK, mode);
  if (descriptor < 0) return false;
  // No status flag but O_NONBLOCK was asked for, so clearing them all clears just that one.
  fcntl(descriptor, F_SETFL, 0);
  handle = descriptor;
  return true;
}

// A FIFO that nobody reads refuses a non-blocking open for writing: a device that is not ready.
HostFailure OpenRefusal(int error, const std::string& path) {
  struct stat status {};
  if (error == ENXIO && stat(path.c_str(), &status) == 0 && S_ISFIFO(status.st_mode)) {
    return DeviceNotReady();
  }
  return OpenFailure(error, true);
}

// Whether writes to a handle of that status reach where standard output goes: a terminal when
// standard output is one, or the same file (device and inode).
bool SharesOutput(const OutputFound& output, const struct stat& status, bool terminal) {
  return (output.terminal && terminal) || output.identity == IdentityOf(status);
}

}  // namespace

std::string HostFiles::ShownPath(const HostPath& root, const HostPath& path) {
  return ShownWhole(root) + ShownDosName(std::string_view(path).substr(root.size()));
}

std::optional<HostFailure> HostFiles::ListDirectory(const HostPath& directory, EntryChoice& choice,
                                                    std::optional<HostPath>& chosen) {
  // The byte-for-byte equal name wins outright, so look for it before reading the directory.
  std::string exact = Joined(directory, choice.component());
  struct stat status {};
  if (lstat(exact.c_str(), &status) == 0) {
    chosen = std::move(exact);
    return std::nullopt;
  }
  if (errno != ENOENT) return OpenFailure(errno, false);

  std::unique_ptr<DIR, int (*)(DIR*)> stream(opendir(directory.c_str()), closedir);
  if (!stream) return OpenFailure(errno, false);
  errno = 0;
  while (const dirent* entry = readdir(stream.get())) {
    choice.Consider(entry->d_name);
    errno = 0;
  }
  if (errno != 0) return OpenFailure(errno, false);
  if (choice.Chosen()) chosen = Joined(directory, *choice.Chosen());
  return std::nullopt;
}

HostPath HostFiles::NewEntry(const HostPath& directory, const std::string& component) {
  return Joined(directory, component);
}

std::optional<HostFailure> HostFiles::OpenDevice(HostDevice device, OpenPurpose purpose,
                                                 HostHandle& handle) {
  if (device == HostDevice::kStandardInput || device == HostDevice::kStandardOutput) {
    const int standard = device == HostDevice::kStandardInput ? STDIN_FILENO : STDOUT_FILENO;
    const int descriptor = fcntl(standard, F_DUPFD_CLOEXEC, 0);
    // A closed standard handle is a device that is not there.
    if (descriptor < 0) return OpenFailure(errno == EBADF ? ENXIO : errno, true);
    handle = descriptor;
    return std::nullopt;
  }
  const char* path = device == HostDevice::kNull ? "/dev/null" : "/dev/tty";
  if (!OpenWithoutWaiting(path, FlagsFor(purpose), 0, handle)) return OpenFailure(errno, true);
  return std::nullopt;
}

std::optional<HostFailure> HostFiles::OpenEntry(const HostPath& path, OpenPurpose purpose,
                                                HostHandle& handle) {
  if (!OpenWithoutWaiting(path.c_str(), FlagsFor(purpose), 0, handle)) {
    return OpenRefusal(errno, path);
  }
  return std::nullopt;
}

std::optional<HostFailure> HostFiles::CreateEntry(const HostPath& path, HostHandle& handle,
                                                  bool& exists) {
  // O_EXCL: a new file is only ever made here, never through a link to somewhere else.
  const int flags = FlagsFor(OpenPurpose::kCreate) | O_CREAT | O_EXCL;
  exists = false;
  if (OpenWithoutWaiting(path.c_str(), flags, 0666, handle)) return std::nullopt;
  if (errno != EEXIST) return OpenFailure(errno, true);
  exists = true;
  return std::nullopt;
}

std::optional<HostFailure> HostFiles::Describe(HostHandle handle, HandleFacts& facts) {
  struct stat status {};
  if (fstat(Descriptor(handle), &status) != 0) return OpenFailure(errno, true);
  facts.characterDevice = S_ISCHR(status.st_mode);
  const bool terminal = facts.characterDevice && isatty(Descriptor(handle)) == 1;
  facts.kind = KindOf(status);
  if (terminal) facts.kind = FileKind::kTerminal;
  facts.readOnly = IsReadOnly(status);
  facts.sharesOutput = output_ != nullptr && SharesOutput(*output_, status, terminal);
  facts.length = static_cast<std::uint64_t>(status.st_size);
  facts.identity = IdentityOf(status);
  return std::nullopt;
}

std::optional<HostFailure> HostFiles::Close(HostHandle handle) {
  // After EINTR the descriptor is gone all the same on Linux; retrying could close another.
  if (close(Descriptor(handle)) != 0 && errno != EINTR) return TransferFailure(errno);
  return std::nullopt;
}

bool HostFiles::InputWaiting(HostHandle handle, FileKind /*kind*/) {
  pollfd ready{Descriptor(handle), POLLIN, 0};
  return poll(&ready, 1, 0) > 0;
}

std::optional<HostFailure> HostFiles::Read(HostHandle handle, std::span<std::uint8_t> buffer,
                                           std::size_t& count) {
  ssize_t got;
  do {
    got = read(Descriptor(handle), buffer.data(), buffer.size());
  } while (got < 0 && errno == EINTR);
  if (got < 0) return TransferFailure(errno);
  count = static_cast<std::size_t>(got);
  return std::nullopt;
}

std::optional<HostFailure> HostFiles::Write(HostHandle handle, std::span<const std::uint8_t> bytes,
                                            const HandleFacts& facts, std::size_t& count) {
  const int descriptor = Descriptor(handle);
  if (facts.kind == FileKind::kTerminal) {
    // No file can send a control sequence to a terminal: its bytes go as text.
    const std::string text = TerminalText(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), true);
    if (WriteAll(descriptor, text.data(), text.size()) < text.size()) {
      return TransferFailure(errno);
    }
    count = bytes.size();
    return std::nullopt;
  }
  count = WriteAll(descriptor, reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (count == bytes.size() || errno == 0) return std::nullopt;
  return TransferFailure(errno);
}

std::optional<HostFailure> HostFiles::Extent(HostHandle handle, std::uint64_t& position,
                                             std::uint64_t& length) {
  struct stat status {};
  if (fstat(Descriptor(handle), &status) != 0) return TransferFailure(errno);
  const off_t at = lseek(Descriptor(handle), 0, SEEK_CUR);
  if (at < 0) return TransferFailure(errno);
  position = static_cast<std::uint64_t>(at);
  length = static_cast<std::uint64_t>(status.st_size);
  return std::nullopt;
}

std::optional<HostFailure> HostFiles::SetLength(HostHandle handle, std::uint64_t length,
                                                bool creating) {
  if (ftruncate(Descriptor(handle), static_cast<off_t>(length)) == 0) return std::nullopt;
  return creating ? OpenFailure(errno, true) : TransferFailure(errno);
}

std::optional<HostFailure> HostFiles::SeekToEnd(HostHandle handle, std::uint64_t& end) {
  const off_t at = lseek(Descriptor(handle), 0, SEEK_END);
  if (at < 0) return TransferFailure(errno);
  end = static_cast<std::uint64_t>(at);
  return std::nullopt;
}

}  // namespace kavronel::platform
