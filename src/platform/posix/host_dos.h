// The file services on a POSIX host: drives are host directories, DOS names are resolved to the
// host entries they stand for, and host errors come back as DOS outcomes.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <optional>
#include <string>

#include "platform/dos.h"
#include "platform/handle_table.h"
#include "platform/posix/console_output.h"
#include "platform/posix/host_errors.h"
#include "platform/posix/host_path.h"

namespace kavronel::platform {

class HostDos final : public Dos {
 public:
  // output, when given, is the console's gathered output: it goes out before a write to where it
  // goes and before a read that may wait.
  explicit HostDos(ConsoleOutput* output = nullptr) : output_(output) {}
  ~HostDos() override;
  HostDos(const HostDos&) = delete;
  HostDos& operator=(const HostDos&) = delete;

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
  void DiskReset() override;

 private:
  // What the descriptor was found to be when it was opened: it is asked once.
  struct OpenFile {
    int descriptor;
    bool diskFile;  // not a character device
    bool terminal;
    bool regularFile;   // a read never waits for a writer
    bool sharesOutput;  // writes reach where the console's output goes
    FileIdentity identity;
  };
  enum class Purpose { kRead, kWrite, kCreate };

  DosAnswer OpenHost(std::string_view fullName, Purpose purpose);
  DosAnswer OpenDiskFile(const std::string& driveDirectory, const DosPath& path, Purpose purpose,
                         int flags);
  DosAnswer Adopt(int descriptor);
  DosAnswer Adopt(int descriptor, const struct stat& status);
  DosAnswer Fail(const HostFailure& failure);

  // The regular file opened last and its length then, while nothing has read, written or moved
  // since: the runtime cuts a file it opens for output at once, with no need to ask again.
  struct JustOpened {
    int descriptor;
    off_t length;
  };

  ConsoleOutput* output_;
  HandleTable<OpenFile> files_;
  std::optional<std::uint16_t> extendedError_;
  std::optional<JustOpened> justOpened_;
};

}  // namespace kavronel::platform
