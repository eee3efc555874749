#include "platform/posix/host_dos.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <utility>

#include "platform/cp437.h"
#include "platform/posix/drive_map.h"
#include "platform/posix/write_all.h"

namespace kavronel::platform {
namespace {

constexpr std::size_t kMostBytesPerCall = std::numeric_limits<std::uint16_t>::max();

// A DOS device name as the last component, whatever its extension.
bool NamesDevice(const std::string& component, std::string_view device) {
  return std::string_view(component).substr(0, component.find('.')) == device;
}

bool IsReadOnlyFile(const struct stat& status) {
  return S_ISREG(status.st_mode) && (status.st_mode & 0222) == 0;
}

// Gives a regular file the length, unless it has it already: on ext4 a truncation to zero makes
// the file's close wait while all of it is sent to the disk.
bool CutTo(int descriptor, off_t length, off_t found) {
  return length == found || ftruncate(descriptor, length) == 0;
}

// Why an opened entry cannot serve as the file, if it cannot. Creating over a file empties it.
std::optional<HostFailure> CheckOpenedEntry(int descriptor, struct stat& status, bool forOutput,
                                            bool creating) {
  // A directory is no file; a file without any write bit has the read-only attribute, which
  // holds against root as well.
  if (S_ISDIR(status.st_mode) || (forOutput && IsReadOnlyFile(status))) {
    return DosError(kDosAccessDenied);
  }
  if (creating && S_ISREG(status.st_mode)) {
    if (!CutTo(descriptor, 0, status.st_size)) return CreateFailure(errno);
    status.st_size = 0;
  }
  return std::nullopt;
}

// Opening never waits: a FIFO that nobody writes or reads would hold the open for ever. Once open,
// the descriptor blocks again, so reads and writes wait as on any file.
int OpenWithoutWaiting(const char* path, int flags, mode_t mode = 0) {
  const int descriptor = open(path, flags | O_NONBLOCK, mode);
  // No status flag but O_NONBLOCK was asked for, so clearing them all clears just that one.
  if (descriptor >= 0) fcntl(descriptor, F_SETFL, 0);
  return descriptor;
}

// A FIFO that nobody reads refuses a non-blocking open for writing: a device that is not ready.
HostFailure OpenRefusal(int error, const std::string& path, bool creating) {
  struct stat status {};
  if (error == ENXIO && stat(path.c_str(), &status) == 0 && S_ISFIFO(status.st_mode)) {
    return DeviceNotReady();
  }
  return creating ? CreateFailure(error) : OpenFailure(error, true);
}

}  // namespace

HostDos::~HostDos() {
  for (const auto& [handle, file] : files_) close(file.descriptor);
}

DosAnswer HostDos::Create(std::string_view fullName) {
  return OpenHost(fullName, Purpose::kCreate);
}

DosAnswer HostDos::Open(std::string_view fullName, DosAccess access) {
  return OpenHost(fullName, access == DosAccess::kReadOnly ? Purpose::kRead : Purpose::kWrite);
}

DosAnswer HostDos::OpenHost(std::string_view fullName, Purpose purpose) {
  const int access = purpose == Purpose::kRead    ? O_RDONLY
                     : purpose == Purpose::kWrite ? O_WRONLY
                                                  : O_RDWR;  // a created file is open both ways
  const int flags = access | O_CLOEXEC | O_NOCTTY;
  if (fullName == "SCRN:" || fullName == "CONS:" || fullName == "KYBD:") {
    const int standard = fullName == "KYBD:" ? STDIN_FILENO : STDOUT_FILENO;
    const int descriptor = fcntl(standard, F_DUPFD_CLOEXEC, 0);
    // A closed standard handle is a device that is not there.
    if (descriptor < 0) return Fail(OpenFailure(errno == EBADF ? ENXIO : errno, true));
    return Adopt(descriptor);
  }
  const std::optional<DosPath> path = SplitFullName(fullName);
  if (!path) return Fail(DosError(kDosPathNotFound));
  const std::string& name = path->components.back();
  if (NamesDevice(name, "NUL") || NamesDevice(name, "CON")) {
    const int descriptor =
        OpenWithoutWaiting(NamesDevice(name, "NUL") ? "/dev/null" : "/dev/tty", flags);
    if (descriptor < 0) return Fail(OpenFailure(errno, true));
    return Adopt(descriptor);
  }
  const std::optional<std::string> driveDirectory = DriveDirectory(path->drive);
  if (!driveDirectory) return Fail(DosError(kDosPathNotFound));
  return OpenDiskFile(*driveDirectory, *path, purpose, flags);
}

DosAnswer HostDos::OpenDiskFile(const std::string& driveDirectory, const DosPath& path,
                                Purpose purpose, int flags) {
  HostLocation location = Locate(driveDirectory, path, purpose != Purpose::kRead);
  if (location.error != 0) return Fail(OpenFailure(location.error, false));
  if (!location.entry) {
    if (purpose != Purpose::kCreate) return Fail(DosError(kDosFileNotFound));
    // O_EXCL: a new file is only ever made here, never through a link to somewhere else.
    const std::string created = location.directory + "/" + path.components.back();
    const int descriptor = OpenWithoutWaiting(created.c_str(), flags | O_CREAT | O_EXCL, 0666);
    if (descriptor >= 0) return Adopt(descriptor);
    if (errno != EEXIST) return Fail(CreateFailure(errno));
    // Another process made the file meanwhile: it is created over, as DOS creates over an
    // existing file.
    location.entry = created;
  }

  const int descriptor = OpenWithoutWaiting(location.entry->c_str(), flags);
  if (descriptor < 0) return Fail(OpenRefusal(errno, *location.entry, purpose == Purpose::kCreate));
  struct stat status {};
  std::optional<HostFailure> refusal;
  if (fstat(descriptor, &status) != 0) {
    refusal = OpenFailure(errno, true);
  } else {
    refusal = CheckOpenedEntry(descriptor, status, purpose != Purpose::kRead,
                               purpose == Purpose::kCreate);
  }
  if (refusal) {
    close(descriptor);
    return Fail(*refusal);
  }
  return Adopt(descriptor, status);
}

DosAnswer HostDos::Adopt(int descriptor) {
  struct stat status {};
  if (fstat(descriptor, &status) != 0) {
    const HostFailure failure = OpenFailure(errno, true);
    close(descriptor);
    return Fail(failure);
  }
  return Adopt(descriptor, status);
}

DosAnswer HostDos::Adopt(int descriptor, const struct stat& status) {
  const std::optional<std::uint16_t> handle = files_.FreeHandle();
  if (!handle) {
    close(descriptor);
    return Fail(DosError(kDosTooManyOpenFiles));
  }
  const bool device = S_ISCHR(status.st_mode);
  const bool terminal = device && isatty(descriptor) == 1;
  files_.Put(*handle, {descriptor,
                       !device,
                       terminal,
                       S_ISREG(status.st_mode) != 0,
                       output_ != nullptr && output_->SameDestination(status, terminal),
                       {static_cast<std::uint64_t>(status.st_dev),
                        static_cast<std::uint64_t>(status.st_ino)}});
  justOpened_.reset();
  if (S_ISREG(status.st_mode)) justOpened_ = JustOpened{descriptor, status.st_size};
  return DosAnswer::Ok(*handle);
}

DosAnswer HostDos::Fail(const HostFailure& failure) {
  extendedError_ = failure.extendedError;
  return failure.answer;
}

DosAnswer HostDos::Close(std::uint16_t handle) {
  const OpenFile* file = files_.Find(handle);
  if (file == nullptr) return Fail(DosError(kDosInvalidHandle));
  const OpenFile closing = *file;
  files_.Erase(handle);
  justOpened_.reset();
  // After EINTR the descriptor is gone all the same on Linux; retrying could close another.
  if (close(closing.descriptor) != 0 && errno != EINTR) {
    return Fail(TransferFailure(errno, closing.diskFile));
  }
  return DosAnswer::Ok();
}

DosAnswer HostDos::Read(std::uint16_t handle, std::span<std::uint8_t> buffer) {
  const OpenFile* file = files_.Find(handle);
  if (file == nullptr) return Fail(DosError(kDosInvalidHandle));
  justOpened_.reset();
  const std::size_t wanted = std::min(buffer.size(), kMostBytesPerCall);
  if (!file->regularFile && output_ != nullptr) {
    // The other end of a pipe or a device may be waiting for what was printed.
    pollfd ready{file->descriptor, POLLIN, 0};
    if (poll(&ready, 1, 0) <= 0) output_->Flush();
  }
  ssize_t count;
  do {
    count = read(file->descriptor, buffer.data(), wanted);
  } while (count < 0 && errno == EINTR);
  if (count < 0) return Fail(TransferFailure(errno, file->diskFile));
  return DosAnswer::Ok(static_cast<std::uint16_t>(count));
}

DosAnswer HostDos::Write(std::uint16_t handle, std::span<const std::uint8_t> bytes) {
  const OpenFile* file = files_.Find(handle);
  if (file == nullptr) return Fail(DosError(kDosInvalidHandle));
  const std::optional<JustOpened> opened = std::exchange(justOpened_, std::nullopt);
  // Standard output's own file, or the terminal: what was printed there comes first.
  if (file->sharesOutput) output_->Flush();
  if (bytes.empty()) {
    // Only a regular file has a length to cut; on devices and pipes nothing happens.
    if (!file->regularFile) return DosAnswer::Ok();
    // Right after the open, and unless the flush above wrote to the same file, the file is at its
    // start and of the length found at the open.
    if (opened && opened->descriptor == file->descriptor && !file->sharesOutput) {
      if (!CutTo(file->descriptor, 0, opened->length)) {
        return Fail(TransferFailure(errno, file->diskFile));
      }
      return DosAnswer::Ok();
    }
    // Otherwise its length now is asked, as other handles may have written to it.
    struct stat status {};
    if (fstat(file->descriptor, &status) != 0) return Fail(TransferFailure(errno, file->diskFile));
    const off_t position = lseek(file->descriptor, 0, SEEK_CUR);
    if (position < 0 || !CutTo(file->descriptor, position, status.st_size)) {
      return Fail(TransferFailure(errno, file->diskFile));
    }
    return DosAnswer::Ok();
  }
  const std::size_t wanted = std::min(bytes.size(), kMostBytesPerCall);
  if (file->terminal) {
    // No file can send a control sequence to a terminal: its bytes go as text.
    const std::string text =
        TerminalText(std::string_view(reinterpret_cast<const char*>(bytes.data()), wanted), true);
    if (WriteAllTo(file->descriptor, text.data(), text.size()) < text.size()) {
      return Fail(TransferFailure(errno, false));
    }
    return DosAnswer::Ok(static_cast<std::uint16_t>(wanted));
  }
  std::size_t written = 0;
  while (written < wanted) {
    const ssize_t count = write(file->descriptor, bytes.data() + written, wanted - written);
    if (count < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) {  // left non-blocking by whoever shares it
        WaitUntilWritable(file->descriptor);
        continue;
      }
      // A full disk, a file-size limit or a quota: the count so far tells the caller.
      if (errno == ENOSPC || errno == EFBIG || errno == EDQUOT) break;
      return Fail(TransferFailure(errno, file->diskFile));
    }
    if (count == 0) break;
    written += static_cast<std::size_t>(count);
  }
  return DosAnswer::Ok(static_cast<std::uint16_t>(written));
}

DosAnswer HostDos::SeekToEnd(std::uint16_t handle) {
  const OpenFile* file = files_.Find(handle);
  if (file == nullptr) return Fail(DosError(kDosInvalidHandle));
  justOpened_.reset();
  const off_t end = lseek(file->descriptor, 0, SEEK_END);
  // A device or pipe has no end to move to; DOS lets the call succeed.
  if (end < 0 && errno == ESPIPE) return DosAnswer::Ok();
  if (end < 0) return Fail(TransferFailure(errno, file->diskFile));
  return DosAnswer::Ok(static_cast<std::uint16_t>(end));  // the low word, as DOS gives in AX
}

DosAnswer HostDos::GetDeviceInformation(std::uint16_t handle) {
  const OpenFile* file = files_.Find(handle);
  if (file == nullptr) return Fail(DosError(kDosInvalidHandle));
  if (file->diskFile) return DosAnswer::Ok(0);
  std::uint16_t word = kDeviceCharacter;
  if (file->terminal) word |= kDeviceConsoleInput | kDeviceConsoleOutput;
  return DosAnswer::Ok(word);
}

DosAnswer HostDos::Identify(std::uint16_t handle, FileIdentity& identity) {
  const OpenFile* file = files_.Find(handle);
  if (file == nullptr) return Fail(DosError(kDosInvalidHandle));
  identity = file->identity;  // an open file keeps its device and inode
  return DosAnswer::Ok();
}

DosAnswer HostDos::SetDeviceInformation(std::uint16_t handle, std::uint16_t /*word*/) {
  // Raw mode is what the host does anyway: bytes pass through unchanged.
  if (files_.Find(handle) == nullptr) return Fail(DosError(kDosInvalidHandle));
  return DosAnswer::Ok();
}

std::uint8_t HostDos::CurrentDrive() { return kDriveC - 1; }

DosAnswer HostDos::FreeSpace(std::uint8_t drive) {
  if (!DriveDirectory(drive == 0 ? kDriveC : drive)) return Fail(DosError(kDosInvalidDrive));
  return DosAnswer::Ok();
}

DosAnswer HostDos::CurrentDirectory(std::uint8_t drive, std::string& directory) {
  if (!DriveDirectory(drive == 0 ? kDriveC : drive)) return Fail(DosError(kDosInvalidDrive));
  directory.clear();  // every drive stays at its root
  return DosAnswer::Ok();
}

std::optional<std::uint16_t> HostDos::ExtendedError() { return extendedError_; }

void HostDos::DiskReset() {
  // Nothing to do: every write has already been handed to the host.
}

}  // namespace kavronel::platform
