// The file services on a Windows host: drives are Windows drives or the directories that
// KAVRONEL_DRIVE_<L> names, DOS names are resolved to the entries they stand for, every call goes
// through a "\\?\" path, and Win32 errors come back as DOS outcomes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/dos.h"
#include "platform/dos_path.h"
#include "platform/handle_table.h"
#include "platform/host_failure.h"
#include "platform/windows/console_output.h"

namespace kavronel::platform {

class WindowsDos final : public Dos {
 public:
  // output, when given, is flushed before a write that reaches where it goes and before a wait
  // for input that no disk file gives.
  explicit WindowsDos(ConsoleOutput* output = nullptr) : output_(output) {}
  ~WindowsDos() override;
  WindowsDos(const WindowsDos&) = delete;
  WindowsDos& operator=(const WindowsDos&) = delete;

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
  using Handle = void*;  // a Win32 HANDLE
  struct OpenFile {
    Handle handle;
    bool diskFile;      // not a character device
    bool sharesOutput;  // writes reach where standard output goes
  };
  enum class Purpose { kRead, kWrite, kCreate };

  DosAnswer OpenHost(std::string_view fullName, Purpose purpose);
  DosAnswer OpenDevice(const wchar_t* device, Purpose purpose, bool console);
  DosAnswer OpenDiskFile(const std::wstring& root, const DosPath& path, Purpose purpose);
  DosAnswer Adopt(Handle handle);
  DosAnswer Fail(const HostFailure& failure);

  ConsoleOutput* output_;
  HandleTable<OpenFile> files_;
  std::optional<std::uint16_t> extendedError_;
};

}  // namespace kavronel::platform
