// An in-memory stand-in for the platform's file services, for the tests of the layers above them
// (the DOS file service itself is tested over the real host, tests/host/). Files live in a map
// from full name to bytes; every call is logged, and any call, named by its kind and its occurrence
// ("the 3rd write"), can be answered with a chosen failure, so that each error path of the
// text-file services can be reached.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/dos.h"
#include "platform/handle_table.h"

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

  // Drive C: with its root directory; C: is the current and the only valid drive.
  FakeDos();

  void AddFile(const std::string& fullName, std::string_view bytes);
  // Declares a directory (its parents are implied), so a name under it is "file not found".
  void AddDirectory(const std::string& fullName);
  // A name that opens a character device with this device information word; its bytes are
  // what was written to it.
  void AddDevice(const std::string& fullName, std::uint16_t deviceWord);
  void AddDrive(std::uint8_t drive);  // 1 = A:
  void SetCurrentDirectory(std::uint8_t drive, std::string directory);
  std::optional<std::string> Contents(const std::string& fullName) const;

  // Answers that call with answer, leaving extendedError as the extended error; an injected
  // ExtendedError call gives extendedError. So "the 3rd write fails with critical error 0Ch":
  // FailCall({Call::kWrite, 3}, DosAnswer::Critical(kCriticalGeneralFailure, true)).
  void FailCall(Nth call, platform::DosAnswer answer,
                std::optional<std::uint16_t> extendedError = std::nullopt);
  // Makes the write-th write (from 1) write missing bytes fewer than asked.
  void ShortenWrite(std::size_t write, std::uint16_t missing);
  // The next call of that kind from now on.
  Nth Next(Call kind) const { return {kind, CountOf(kind) + 1}; }

  const std::vector<Call>& Log() const { return log_; }
  std::size_t CountOf(Call kind) const;
  std::size_t OpenHandles() const {
    return static_cast<std::size_t>(std::distance(handles_.begin(), handles_.end()));
  }

  platform::DosAnswer Create(std::string_view fullName) override;
  platform::DosAnswer Open(std::string_view fullName, platform::DosAccess access) override;
  platform::DosAnswer Close(std::uint16_t handle) override;
  platform::DosAnswer Read(std::uint16_t handle, std::span<std::uint8_t> buffer) override;
  platform::DosAnswer Write(std::uint16_t handle, std::span<const std::uint8_t> bytes) override;
  platform::DosAnswer SeekToEnd(std::uint16_t handle) override;
  platform::DosAnswer GetDeviceInformation(std::uint16_t handle) override;
  platform::DosAnswer SetDeviceInformation(std::uint16_t handle, std::uint16_t word) override;
  // Each full name is a file of its own.
  platform::DosAnswer Identify(std::uint16_t handle, platform::FileIdentity& identity) override;
  std::uint8_t CurrentDrive() override;
  platform::DosAnswer FreeSpace(std::uint8_t drive) override;
  platform::DosAnswer CurrentDirectory(std::uint8_t drive, std::string& directory) override;
  std::optional<std::uint16_t> ExtendedError() override;
  void DiskReset() override;

 private:
  struct Entry {
    std::string bytes;
    std::uint16_t deviceWord = 0;
  };
  struct OpenFile {
    std::string name;
    platform::DosAccess access;
    std::size_t position = 0;
  };
  struct Fault {
    platform::DosAnswer answer;
    std::optional<std::uint16_t> extendedError;
  };

  // Logs the call; gives the injected fault for it, if any.
  std::optional<Fault> Begin(Call kind);
  platform::DosAnswer Fail(std::uint16_t code);
  platform::DosAnswer Adopt(const OpenFile& file);
  bool DirectoryExists(std::string_view fullName) const;
  OpenFile* Handle(std::uint16_t handle);

  std::map<std::string, Entry> entries_;
  std::set<std::string> directories_;
  std::set<std::uint8_t> drives_;
  std::map<std::uint8_t, std::string> currentDirectories_;
  // Handed out as DOS does, the lowest free number first.
  platform::HandleTable<OpenFile> handles_;
  std::optional<std::uint16_t> extendedError_;
  std::map<std::pair<Call, std::size_t>, Fault> faults_;
  std::map<std::size_t, std::uint16_t> shortWrites_;  // by the occurrence of the write
  std::map<Call, std::size_t> counts_;
  std::vector<Call> log_;
};

// For the messages of failed checks: "Write", "Write #3".
std::ostream& operator<<(std::ostream& out, FakeDos::Call kind);
std::ostream& operator<<(std::ostream& out, const FakeDos::Nth& call);

}  // namespace kavronel::support
