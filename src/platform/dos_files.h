// The DOS file services over any host: the devices DOS names, full names resolved to the host
// entries they stand for, the read-only refusal, DOS handle numbers, truncation, and every
// answer in DOS terms. The host gives only its system calls.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/dos.h"
#include "platform/flush_point.h"
#include "platform/handle_table.h"
#include "platform/host_files.h"

namespace kavronel::platform {

class DosFiles final : public Dos {
 public:
  // output, when given, is the console's gathered output: it goes out before a write to where it
  // goes and before a read that may wait.
  explicit DosFiles(HostFiles& host, GatheredOutput* output = nullptr)
      : host_(host), output_(output) {}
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

 private:
  struct OpenFile {
    HostHandle handle;
    HandleFacts facts;
  };

  DosAnswer OpenHost(std::string_view fullName, OpenPurpose purpose);
  DosAnswer OpenDiskFile(std::string_view fullName, const HostPath& root, const DosPath& path,
                         OpenPurpose purpose);
  DosAnswer Adopt(HostHandle handle);
  DosAnswer Adopt(HostHandle handle, const HandleFacts& facts);
  DosAnswer Cut(std::uint16_t number, const OpenFile& file);
  // The drive a call names (1 = A:), 0 standing for the current one.
  std::uint8_t DriveNumber(std::uint8_t drive);
  // saw: what the host saw, made only when the call fails.
  DosAnswer Fail(const HostFailure& failure, std::string saw = {});
  // The host's own words for a failure of its call on path, when it gave any.
  std::string HostErrorSeen(std::string_view fullName, const HostFailure& failure,
                            const HostPath& path);

  HostFiles& host_;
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

}  // namespace kavronel::platform
