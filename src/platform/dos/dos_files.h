// The DOS file services over any host: the devices DOS names, full names resolved to the host
// entries they stand for, the read-only refusal, DOS handle numbers, truncation, which files have
// an end, and every answer in DOS terms. The host gives only its system calls, with HostFiles'
// members.
//
// The host is a template parameter rather than an interface, so that the product's calls to it
// stay plain ones; the product's DosFiles<HostFiles> is made once, in dos_files.cpp, and a test
// makes its own over a host whose calls it can make fail.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <utility>

#include "platform/console/flush_point.h"
#include "platform/dos/dos.h"
#include "platform/dos/handle_table.h"
#include "platform/host/host_files.h"
#include "platform/host/system_error.h"
#include "platform/shared/shown.h"

namespace kavronel::platform {

// A failed host call as DOS answers it on a disk file (diskFile) or a device: a critical error on a
// disk file is a disk error, but for a write-protected disk and an unknown unit, which are the same
// whatever the file; a device found where a file was named is no disk.
inline HostFailure OnFile(HostFailure failure, bool diskFile) {
  if (failure.answer.status == DosStatus::kCritical) {
    const std::uint16_t code = failure.answer.value;
    failure.answer.diskError = diskFile && !failure.device && code != kCriticalWriteProtected &&
                               code != kCriticalUnknownUnit;
  }
  return failure;
}

// A create that finds no room on the disk: DOS refuses it with access denied, as a directory with
// no entry left.
inline HostFailure CreateFailure(const HostFailure& failure) {
  if (!failure.noRoom) return failure;
  return SeenByHost(DirectoryFull(), failure.systemError, true);
}

template <typename Host>
class DosFiles final : public Dos {
 public:
  // output, when given, is the console's gathered output: it goes out before a write to where it
  // goes and before a read that may wait.
  explicit DosFiles(Host& host, GatheredOutput* output = nullptr) : host_(host), output_(output) {}
  ~DosFiles() override;
  DosFiles(const DosFiles&) = delete;
  DosFiles& operator=(const DosFiles&) = delete;

  DosAnswer Create(std::string_view fullName) override;
  DosAnswer Open(std::string_view fullName, DosAccess access) override;
  DosAnswer Close(std::uint16_t handle) override;
  DosAnswer Read(std::uint16_t handle, std::span<std::uint8_t> buffer) override;
  DosAnswer Write(std::uint16_t handle, std::span<const std::uint8_t> bytes) override;
  DosAnswer SeekToEnd(std::uint16_t handle) override;
  DosAnswer GetDeviceInformation(std::uint16_t handle) override;
  DosAnswer SetDeviceInformation(std::uint16_t handle, std::uint16_t word) override;
  DosAnswer Identify(std::uint16_t handle, FileIdentity& identity) override;
  std::uint8_t CurrentDrive() override;
  DosAnswer FreeSpace(std::uint8_t drive) override;
  DosAnswer CurrentDirectory(std::uint8_t drive, std::string& directory) override;
  std::optional<std::uint16_t> ExtendedError() override;
  std::string TakeHostSaw() override;
  void DiskReset() override;

  // The host entry that the full name of a disk file leads to, when there is one, shown as
  // messages show a host path: for a message that says where a name leads.
  std::optional<std::string> ShownEntryOf(std::string_view fullName);

 private:
  struct OpenFile {
    HostHandle handle;
    HandleFacts facts;
  };
  // Where a full name's components lead under its drive's root.
  struct Location {
    HostPath directory;             // the directory that holds the last component
    std::optional<HostPath> entry;  // the entry the last component names, when it exists
    // The component found nowhere in directory: a directory on the way, or the last one.
    const std::string* missing = nullptr;
  };

  static constexpr std::size_t kMostBytesPerCall = std::numeric_limits<std::uint16_t>::max();

  // forOutput: the last component names a file to be written, which is never reached through its
  // 8.3 cut; directories always match through their 8.3 form.
  std::optional<HostFailure> Locate(const HostPath& root, const DosPath& path, bool forOutput,
                                    Location& location);

  DosAnswer OpenHost(std::string_view fullName, OpenPurpose purpose);
  DosAnswer OpenDiskFile(std::string_view fullName, const HostPath& root, const DosPath& path,
                         OpenPurpose purpose);
  // diskFile: the handle is a disk file's, when the host cannot tell what it is.
  DosAnswer Adopt(HostHandle handle, bool diskFile);
  DosAnswer Adopt(HostHandle handle, const HandleFacts& facts);
  DosAnswer Cut(std::uint16_t number, const OpenFile& file);
  // The drive a call names (1 = A:), 0 standing for the current one.
  std::uint8_t DriveNumber(std::uint8_t drive);
  // saw: what the host saw, made only when the call fails.
  DosAnswer Fail(const HostFailure& failure, std::string saw = {});
  // The host's own words for a failure of its call on path, when it gave any.
  std::string HostErrorSeen(std::string_view fullName, const HostFailure& failure,
                            const HostPath& root, const HostPath& path);

  Host& host_;
  GatheredOutput* output_;
  HandleTable<OpenFile> files_;
  std::optional<std::uint16_t> extendedError_;
  std::string hostSaw_;
  // The regular file opened last (its DOS handle) and its length then, while nothing has read,
  // written or moved since: the runtime cuts a file it opens for output at once, with no need to
  // ask again.
  struct JustOpened {
    std::uint16_t handle;
    std::uint64_t length;
  };
  std::optional<JustOpened> justOpened_;
};

template <typename Host>
std::optional<HostFailure> DosFiles<Host>::Locate(const HostPath& root, const DosPath& path,
                                                  bool forOutput, Location& location) {
  location.directory = root;
  for (std::size_t index = 0; index < path.components.size(); ++index) {
    const bool last = index + 1 == path.components.size();
    EntryChoice choice(path.components[index], last && forOutput);
    std::optional<HostPath> chosen;
    if (auto failure = host_.ListDirectory(location.directory, choice, chosen)) return failure;
    if (!chosen) {
      location.missing = &path.components[index];
      if (!last) return DosError(kDosPathNotFound);
      return std::nullopt;
    }
    if (last) {
      location.entry = std::move(chosen);
    } else {
      location.directory = std::move(*chosen);
    }
  }
  return std::nullopt;
}

template <typename Host>
DosFiles<Host>::~DosFiles() {
  for (const auto& [number, file] : files_) host_.Close(file.handle);
}

template <typename Host>
DosAnswer DosFiles<Host>::Create(std::string_view fullName) {
  return OpenHost(fullName, OpenPurpose::kCreate);
}

template <typename Host>
DosAnswer DosFiles<Host>::Open(std::string_view fullName, DosAccess access) {
  return OpenHost(fullName,
                  access == DosAccess::kReadOnly ? OpenPurpose::kRead : OpenPurpose::kWrite);
}

template <typename Host>
DosAnswer DosFiles<Host>::OpenHost(std::string_view fullName, OpenPurpose purpose) {
  std::optional<HostDevice> device;
  if (fullName == "SCRN:" || fullName == "CONS:") device = HostDevice::kStandardOutput;
  if (fullName == "KYBD:") device = HostDevice::kStandardInput;
  std::optional<DosPath> path;
  if (!device) {
    path = SplitFullName(fullName);
    if (!path) return Fail(DosError(kDosPathNotFound));
    const NamedDevice named = DeviceNamedBy(path->components.back());
    if (named == NamedDevice::kNull) device = HostDevice::kNull;
    if (named == NamedDevice::kConsole) device = HostDevice::kConsole;
  }
  if (device) {
    HostHandle handle{};
    if (auto failure = host_.OpenDevice(*device, purpose, handle)) {
      return Fail(OnFile(*failure, false));
    }
    return Adopt(handle, false);
  }
  const std::optional<HostPath> root = host_.DriveRoot(path->drive);
  if (!root) return Fail(DosError(kDosPathNotFound), host_.WhyNoDrive(path->drive));
  return OpenDiskFile(fullName, *root, *path, purpose);
}

template <typename Host>
DosAnswer DosFiles<Host>::OpenDiskFile(std::string_view fullName, const HostPath& root,
                                       const DosPath& path, OpenPurpose purpose) {
  const bool output = purpose != OpenPurpose::kRead;
  // Every host call on the way is made for the open, or for the create, of a disk file.
  const auto refusal = [purpose](const HostFailure& failure) {
    return OnFile(purpose == OpenPurpose::kCreate ? CreateFailure(failure) : failure, true);
  };
  Location location;
  if (auto failure = Locate(root, path, output, location)) {
    if (location.missing == nullptr) {
      return Fail(refusal(*failure), HostErrorSeen(fullName, *failure, root, location.directory));
    }
    return Fail(*failure, ShownDosName(fullName) + ": no directory " +
                              ShownDosName(*location.missing) + " in " +
                              host_.ShownPath(root, location.directory));
  }
  HostHandle handle{};
  if (!location.entry) {
    if (purpose != OpenPurpose::kCreate) {
      return Fail(DosError(kDosFileNotFound), ShownDosName(fullName) + ": no file " +
                                                  ShownDosName(*location.missing) + " in " +
                                                  host_.ShownPath(root, location.directory));
    }
    const HostPath created = host_.NewEntry(location.directory, path.components.back());
    bool exists = false;
    if (auto failure = host_.CreateEntry(created, handle, exists)) {
      return Fail(refusal(*failure), HostErrorSeen(fullName, *failure, root, created));
    }
    if (!exists) return Adopt(handle, true);
    // Another process made the file meanwhile: it is created over, as DOS creates over an
    // existing file.
    location.entry = created;
  }

  if (auto failure = host_.OpenEntry(*location.entry, purpose, handle)) {
    return Fail(refusal(*failure), HostErrorSeen(fullName, *failure, root, *location.entry));
  }
  HandleFacts facts;
  std::optional<HostFailure> failure = host_.Describe(handle, facts);
  // A directory is no file; a file with the read-only attribute is refused for output, which
  // holds against root as well.
  if (!failure && (facts.kind == FileKind::kDirectory || (output && facts.readOnly))) {
    failure = DosError(kDosAccessDenied);
  }
  // Creating over a file empties it, unless it is empty already: on ext4 a truncation to zero
  // makes the file's close wait while all of it is sent to the disk.
  if (!failure && purpose == OpenPurpose::kCreate && facts.kind == FileKind::kRegular &&
      facts.length != 0) {
    failure = host_.SetLength(handle, 0, true);
    facts.length = 0;
  }
  if (failure) {
    host_.Close(handle);
    return Fail(refusal(*failure), HostErrorSeen(fullName, *failure, root, *location.entry));
  }
  return Adopt(handle, facts);
}

template <typename Host>
std::optional<std::string> DosFiles<Host>::ShownEntryOf(std::string_view fullName) {
  const std::optional<DosPath> path = SplitFullName(fullName);
  if (!path) return std::nullopt;
  const std::optional<HostPath> root = host_.DriveRoot(path->drive);
  Location location;
  if (!root || Locate(*root, *path, false, location) || !location.entry) return std::nullopt;
  return host_.ShownPath(*root, *location.entry);
}

template <typename Host>
DosAnswer DosFiles<Host>::Adopt(HostHandle handle, bool diskFile) {
  HandleFacts facts;
  if (auto failure = host_.Describe(handle, facts)) {
    host_.Close(handle);
    return Fail(OnFile(*failure, diskFile));
  }
  return Adopt(handle, facts);
}

template <typename Host>
DosAnswer DosFiles<Host>::Adopt(HostHandle handle, const HandleFacts& facts) {
  const std::optional<std::uint16_t> number = files_.FreeHandle();
  if (!number) {
    host_.Close(handle);
    return Fail(DosError(kDosTooManyOpenFiles));
  }
  files_.Put(*number, {handle, facts});
  justOpened_.reset();
  if (facts.kind == FileKind::kRegular) justOpened_ = JustOpened{*number, facts.length};
  return DosAnswer::Ok(*number);
}

template <typename Host>
DosAnswer DosFiles<Host>::Fail(const HostFailure& failure, std::string saw) {
  extendedError_ = failure.extendedError;
  hostSaw_ = std::move(saw);
  return failure.answer;
}

template <typename Host>
std::string DosFiles<Host>::HostErrorSeen(std::string_view fullName, const HostFailure& failure,
                                          const HostPath& root, const HostPath& path) {
  if (failure.systemError == 0) return "";
  return ShownDosName(fullName) + ": " + SystemErrorText(failure.systemError) + " (" +
         host_.ShownPath(root, path) + ")";
}

template <typename Host>
DosAnswer DosFiles<Host>::Close(std::uint16_t handle) {
  const OpenFile* file = files_.Find(handle);
  if (file == nullptr) return Fail(DosError(kDosInvalidHandle));
  const OpenFile closing = *file;
  files_.Erase(handle);
  justOpened_.reset();
  if (auto failure = host_.Close(closing.handle)) {
    return Fail(OnFile(*failure, !closing.facts.characterDevice));
  }
  return DosAnswer::Ok();
}

template <typename Host>
DosAnswer DosFiles<Host>::Read(std::uint16_t handle, std::span<std::uint8_t> buffer) {
  const OpenFile* file = files_.Find(handle);
  if (file == nullptr) return Fail(DosError(kDosInvalidHandle));
  justOpened_.reset();
  const HandleFacts& facts = file->facts;
  if (output_ != nullptr && facts.kind != FileKind::kRegular &&
      !host_.InputWaiting(file->handle, facts.kind)) {
    // The other end of a pipe or a device may be waiting for what was printed.
    output_->Flush();
  }
  std::size_t count = 0;
  if (auto failure = host_.Read(file->handle,
                                buffer.first(std::min(buffer.size(), kMostBytesPerCall)), count)) {
    return Fail(OnFile(*failure, !facts.characterDevice));
  }
  return DosAnswer::Ok(static_cast<std::uint16_t>(count));
}

template <typename Host>
DosAnswer DosFiles<Host>::Write(std::uint16_t handle, std::span<const std::uint8_t> bytes) {
  const OpenFile* file = files_.Find(handle);
  if (file == nullptr) return Fail(DosError(kDosInvalidHandle));
  // Standard output's own file, or the terminal: what was printed there comes first.
  if (file->facts.sharesOutput) output_->Flush();
  if (bytes.empty()) return Cut(handle, *file);
  justOpened_.reset();
  std::size_t count = 0;
  if (auto failure =
          host_.Write(file->handle, bytes.first(std::min(bytes.size(), kMostBytesPerCall)),
                      file->facts, count)) {
    // A full disk, a quota or a file-size limit: the count so far tells the caller.
    if (!failure->noRoom) return Fail(OnFile(*failure, !file->facts.characterDevice));
  }
  return DosAnswer::Ok(static_cast<std::uint16_t>(count));
}

// A zero-length write: the file ends at its position.
template <typename Host>
DosAnswer DosFiles<Host>::Cut(std::uint16_t number, const OpenFile& file) {
  const std::optional<JustOpened> opened = std::exchange(justOpened_, std::nullopt);
  // Only a regular file has a length to cut; on devices and pipes nothing happens.
  if (file.facts.kind != FileKind::kRegular) return DosAnswer::Ok();
  // Right after the open, and unless the flush before wrote to the same file, the file is at its
  // start and of the length found at the open; otherwise both are asked, as other handles may
  // have written to it.
  std::uint64_t position = 0;
  std::uint64_t length = 0;
  if (opened && opened->handle == number && !file.facts.sharesOutput) {
    length = opened->length;
  } else if (auto failure = host_.Extent(file.handle, position, length)) {
    return Fail(OnFile(*failure, true));
  }
  if (length == position) return DosAnswer::Ok();
  if (auto failure = host_.SetLength(file.handle, position, false)) {
    return Fail(OnFile(*failure, true));
  }
  return DosAnswer::Ok();
}

template <typename Host>
DosAnswer DosFiles<Host>::SeekToEnd(std::uint16_t handle) {
  const OpenFile* file = files_.Find(handle);
  if (file == nullptr) return Fail(DosError(kDosInvalidHandle));
  justOpened_.reset();
  // Only a regular file has an end to move to; on a device or a pipe DOS lets the call succeed.
  if (file->facts.kind != FileKind::kRegular) return DosAnswer::Ok();
  std::uint64_t end = 0;
  if (auto failure = host_.SeekToEnd(file->handle, end)) return Fail(OnFile(*failure, true));
  return DosAnswer::Ok(static_cast<std::uint16_t>(end));  // the low word, as DOS gives in AX
}

template <typename Host>
DosAnswer DosFiles<Host>::GetDeviceInformation(std::uint16_t handle) {
  const OpenFile* file = files_.Find(handle);
  if (file == nullptr) return Fail(DosError(kDosInvalidHandle));
  if (!file->facts.characterDevice) return DosAnswer::Ok(0);
  std::uint16_t word = kDeviceCharacter;
  if (file->facts.kind == FileKind::kTerminal) word |= kDeviceConsoleInput | kDeviceConsoleOutput;
  return DosAnswer::Ok(word);
}

template <typename Host>
DosAnswer DosFiles<Host>::SetDeviceInformation(std::uint16_t handle, std::uint16_t /*word*/) {
  // Raw mode is what the host does anyway: bytes pass through unchanged.
  if (files_.Find(handle) == nullptr) return Fail(DosError(kDosInvalidHandle));
  return DosAnswer::Ok();
}

template <typename Host>
DosAnswer DosFiles<Host>::Identify(std::uint16_t handle, FileIdentity& identity) {
  const OpenFile* file = files_.Find(handle);
  if (file == nullptr) return Fail(DosError(kDosInvalidHandle));
  if (!file->facts.identity) {
    return Fail(OnFile(file->facts.identityFailure, !file->facts.characterDevice));
  }
  identity = *file->facts.identity;
  return DosAnswer::Ok();
}

template <typename Host>
std::uint8_t DosFiles<Host>::CurrentDrive() {
  return host_.CurrentDrive();
}

template <typename Host>
std::uint8_t DosFiles<Host>::DriveNumber(std::uint8_t drive) {
  return drive == 0 ? static_cast<std::uint8_t>(host_.CurrentDrive() + 1) : drive;
}

template <typename Host>
DosAnswer DosFiles<Host>::FreeSpace(std::uint8_t drive) {
  const std::uint8_t number = DriveNumber(drive);
  if (!host_.DriveRoot(number)) return Fail(DosError(kDosInvalidDrive), host_.WhyNoDrive(number));
  return DosAnswer::Ok();
}

template <typename Host>
DosAnswer DosFiles<Host>::CurrentDirectory(std::uint8_t drive, std::string& directory) {
  const std::uint8_t number = DriveNumber(drive);
  if (!host_.DriveRoot(number)) return Fail(DosError(kDosInvalidDrive), host_.WhyNoDrive(number));
  directory = host_.CurrentDirectory(number);
  return DosAnswer::Ok();
}

template <typename Host>
std::optional<std::uint16_t> DosFiles<Host>::ExtendedError() {
  return extendedError_;
}

template <typename Host>
std::string DosFiles<Host>::TakeHostSaw() {
  return std::exchange(hostSaw_, std::string());
}

template <typename Host>
void DosFiles<Host>::DiskReset() {
  // Nothing to do: every write has already been handed to the host.
}

extern template class DosFiles<HostFiles>;

}  // namespace kavronel::platform
