// The DOS file service as the layers above it meet it in their unit tests: DosFiles itself, over
// the memory host, with the host's calls open to faults (host()). On top, every DOS call is
// logged by its kind, and any one, named by its kind and its occurrence ("the 3rd write"), can be
// answered with a chosen DOS answer instead: for the tables of the text-file services, which take
// any answer, also those no host gives.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/dos/dos_files.h"
#include "support/faulty_host.h"
#include "support/memory_host.h"

namespace kavronel::support {

class FakeDos : public platform::Dos {
 public:
  enum class Call {
    kCreate,
    kOpen,
    kClose,
    kRead,
    kWrite,
    kSeekToEnd,
    kGetDeviceInformation,
    kSetDeviceInformation,
    kIdentify,
    kCurrentDrive,
    kFreeSpace,
    kCurrentDirectory,
    kExtendedError,
    kDiskReset,
  };
  static constexpr int kCallKinds = static_cast<int>(Call::kDiskReset) + 1;

  // One call: the occurrence-th (from 1) of its kind since the fake was made.
  struct Nth {
    Call kind;
    std::size_t occurrence;
  };

  FaultyHost<MemoryHost>& host() { return host_; }
  MemoryHost& memory() { return host_.inner(); }

  // The memory host's entries, named as DOS names them: "C:\TEMP\TEMP.EXP".
  void AddFile(const std::string& fullName, std::string_view bytes) {
    memory().AddFile(fullName, bytes);
  }
  void AddDirectory(const std::string& fullName) { memory().AddDirectory(fullName); }
  std::optional<std::string> Contents(const std::string& fullName) const {
    return host_.inner().Contents(fullName);
  }
  // Makes the write-th write to the host (from 1) write missing bytes fewer than asked; a
  // zero-length DOS write cuts the file without one.
  void ShortenWrite(std::size_t write, std::size_t missing);
  std::size_t HostWrites() const { return host_.plan().CountOf(HostCall::kWrite); }

  // Answers that call with answer, leaving extendedError as the extended error; an injected
  // ExtendedError call gives extendedError. So "the 3rd write fails with critical error 0Ch":
  // FailCall({Call::kWrite, 3}, DosAnswer::Critical(kCriticalGeneralFailure, true)). A close is
  // made all the same.
  void FailCall(Nth call, platform::DosAnswer answer,
                std::optional<std::uint16_t> extendedError = std::nullopt);
  // The next call of that kind from now on.
  Nth Next(Call kind) const { return {kind, CountOf(kind) + 1}; }

  const std::vector<Call>& Log() const { return log_; }
  std::size_t CountOf(Call kind) const;
  std::size_t OpenHandles() const { return host_.OpenHandles(); }

  platform::DosAnswer Create(std::string_view fullName) override;
  platform::DosAnswer Open(std::string_view fullName, platform::DosAccess access) override;
  platform::DosAnswer Close(std::uint16_t handle) override;
  platform::DosAnswer Read(std::uint16_t handle, std::span<std::uint8_t> buffer) override;
  platform::DosAnswer Write(std::uint16_t handle, std::span<const std::uint8_t> bytes) override;
  platform::DosAnswer SeekToEnd(std::uint16_t handle) override;
  platform::DosAnswer GetDeviceInformation(std::uint16_t handle) override;
  platform::DosAnswer SetDeviceInformation(std::uint16_t handle, std::uint16_t word) override;
  platform::DosAnswer Identify(std::uint16_t handle, platform::FileIdentity& identity) override;
  std::uint8_t CurrentDrive() override;
  platform::DosAnswer FreeSpace(std::uint8_t drive) override;
  platform::DosAnswer CurrentDirectory(std::uint8_t drive, std::string& directory) override;
  std::optional<std::uint16_t> ExtendedError() override;
  std::string TakeHostSaw() override { return files_.TakeHostSaw(); }
  void DiskReset() override;

 private:
  struct Fault {
    platform::DosAnswer answer;
    std::optional<std::uint16_t> extendedError;
  };

  // Logs the call; gives the injected fault for it, if any.
  std::optional<Fault> Begin(Call kind);
  // What DosFiles answered; a failure there is the one the extended error tells of.
  platform::DosAnswer Made(platform::DosAnswer answer);

  FaultyHost<MemoryHost> host_;
  platform::DosFiles<FaultyHost<MemoryHost>> files_{host_};
  // The extended error an injected failure left, until DosFiles fails again.
  std::optional<std::optional<std::uint16_t>> injectedExtendedError_;
  std::map<std::pair<Call, std::size_t>, Fault> faults_;
  std::map<Call, std::size_t> counts_;
  std::vector<Call> log_;
};

// For the messages of failed checks: "Write", "Write #3".
std::ostream& operator<<(std::ostream& out, FakeDos::Call kind);
std::ostream& operator<<(std::ostream& out, const FakeDos::Nth& call);

}  // namespace kavronel::support
