// What the DOS file service asks of a host: the system calls on its files, nothing of DOS's rules.
// Each host folder gives the definitions (posix/host_files.cpp, windows/host_files.cpp; the drive
// map's in host_files.cpp) and the build chooses the folder, so the calls on the hot path are
// plain ones. Every answer that fails is already the DOS outcome of the host's error, but for what
// only the DOS file service knows: whether the file is a disk file, and what a full disk means to
// the call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/dos/dos.h"
#include "platform/dos/dos_path.h"
#include "platform/dos/drive_map.h"
#include "platform/host/drive_host.h"
#include "platform/host/file_kind.h"
#include "platform/host/host_failure.h"
#include "platform/host/host_handle.h"
#include "platform/host/host_path.h"

namespace kavronel::platform {

// What an entry is opened for. A created file is open both ways.
enum class OpenPurpose { kRead, kWrite, kCreate };

// The devices that DOS names and the host gives: standard input and output (KYBD:, SCRN: and
// CONS:), the null device and the console.
enum class HostDevice { kStandardInput, kStandardOutput, kNull, kConsole };

// What a handle was found to be when it was opened: it is asked once.
struct HandleFacts {
  FileKind kind = FileKind::kRegular;  // kTerminal: a terminal, or a console on Windows
  bool characterDevice = false;        // DOS's device bit; a block device is a disk
  bool readOnly = false;               // a regular file with the read-only attribute
  bool sharesOutput = false;           // writes reach where the console's output goes
  std::uint64_t length = 0;            // a regular file's length
  // Which file it is, or why the host cannot tell.
  std::optional<FileIdentity> identity;
  HostFailure identityFailure{};
};

struct OutputFound;  // what standard output was found to be (standard_output.h)

class HostFiles final {
 public:
  // output, when given, is what standard output was found to be, which a handle may share.
  explicit HostFiles(const OutputFound* output = nullptr) : output_(output) {}

  // The drive map's answers (drive_map.h), drives numbered 1 = A:.
  std::optional<HostPath> DriveRoot(std::uint8_t drive);
  std::string WhyNoDrive(std::uint8_t drive);
  // A host path, root (a drive's) or one below it, as messages show it (shown.h): the root as
  // host text, the entries below it as the DOS names they are (on Windows, where the host's
  // names are UTF-16 throughout, the whole path as text, without the "\\?\").
  std::string ShownPath(const HostPath& root, const HostPath& path);
  std::uint8_t CurrentDrive();  // 0 = A:
  // The current directory of a valid drive (1 = A:), as DOS gives it: "" at the root.
  std::string CurrentDirectory(std::uint8_t drive);

  // Offers the entries of directory to choice, in the directory's order, until choice is
  // settled; chosen is the path of the entry choice holds at the end. A host may offer the entry
  // spelt as the component first. A failure is that of a directory on the way to the file.
  std::optional<HostFailure> ListDirectory(const HostPath& directory, EntryChoice& choice,
                                           std::optional<HostPath>& chosen);
  // The path that a new entry named by a DOS component gets in directory.
  HostPath NewEntry(const HostPath& directory, const std::string& component);

  // Every open is made without waiting: a FIFO that nobody writes or reads would hold it for ever.
  std::optional<HostFailure> OpenDevice(HostDevice device, OpenPurpose purpose, HostHandle& handle);
  // An existing entry; creating opens it without emptying it.
  std::optional<HostFailure> OpenEntry(const HostPath& path, OpenPurpose purpose,
                                       HostHandle& handle);
  // A new entry, never through a link; exists is set when another process made it meanwhile.
  std::optional<HostFailure> CreateEntry(const HostPath& path, HostHandle& handle, bool& exists);
  // What an opened handle is; a failure is the open's.
  std::optional<HostFailure> Describe(HostHandle handle, HandleFacts& facts);

  std::optional<HostFailure> Close(HostHandle handle);
  // Whether a read of a file that is not regular would have bytes at once.
  bool InputWaiting(HostHandle handle, FileKind kind);
  std::optional<HostFailure> Read(HostHandle handle, std::span<std::uint8_t> buffer,
                                  std::size_t& count);
  // Every byte, or the count before the failure.
  std::optional<HostFailure> Write(HostHandle handle, std::span<const std::uint8_t> bytes,
                                   const HandleFacts& facts, std::size_t& count);
  // The current position and the length now of a regular file.
  std::optional<HostFailure> Extent(HostHandle handle, std::uint64_t& position,
                                    std::uint64_t& length);
  // creating: a failure is answered as an open's, not as a transfer's.
  std::optional<HostFailure> SetLength(HostHandle handle, std::uint64_t length, bool creating);
  // A regular file's end: its position once moved there.
  std::optional<HostFailure> SeekToEnd(HostHandle handle, std::uint64_t& end);

 private:
  DriveMap<DriveHost> Drives() { return DriveMap<DriveHost>(drives_); }

  const OutputFound* output_;
  DriveHost drives_;
};

}  // namespace kavronel::platform
