// The file services of the platform, in the shape the text-file services expect them: every call
// answers with a DOS outcome (success, a DOS error code, or a critical error) and never throws.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kavronel::platform {

enum class DosStatus {
  kOk,        // value: the handle, the byte count, or the device word
  kFailed,    // value: the DOS error code (2 file not found, 3 path not found, 5 access denied...)
  kCritical,  // value: the device error code that the critical-error handler receives
};

struct DosAnswer {
  DosStatus status = DosStatus::kOk;
  std::uint16_t value = 0;
  // kCritical only: DOS flagged the failure as a disk error (or the device is a block device).
  bool diskError = false;

  static DosAnswer Ok(std::uint16_t value = 0) { return {DosStatus::kOk, value, false}; }
  static DosAnswer Failed(std::uint16_t code) { return {DosStatus::kFailed, code, false}; }
  static DosAnswer Critical(std::uint16_t code, bool diskError) {
    return {DosStatus::kCritical, code, diskError};
  }
  bool ok() const { return status == DosStatus::kOk; }
};

enum class DosAccess { kReadOnly, kWriteOnly };

// Which file a handle reaches on the host, whatever name led there: two handles with equal
// identities are one file (a link, or a second drive on the same directory, gives two names).
struct FileIdentity {
  std::uint64_t volume = 0;
  std::uint64_t file = 0;
  friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// DOS error codes and extended error codes.
inline constexpr std::uint16_t kDosFileNotFound = 2;
inline constexpr std::uint16_t kDosPathNotFound = 3;
inline constexpr std::uint16_t kDosTooManyOpenFiles = 4;
inline constexpr std::uint16_t kDosAccessDenied = 5;
inline constexpr std::uint16_t kDosInvalidHandle = 6;
inline constexpr std::uint16_t kDosInvalidDrive = 15;
inline constexpr std::uint16_t kDosGeneralFailure = 31;
inline constexpr std::uint16_t kDosSharingViolation = 32;
inline constexpr std::uint16_t kDosLockViolation = 33;
inline constexpr std::uint16_t kDosNoDirectoryEntry = 82;

// Bits of the device information word (get and set device information).
inline constexpr std::uint16_t kDeviceConsoleInput = 0x0001;
inline constexpr std::uint16_t kDeviceConsoleOutput = 0x0002;
inline constexpr std::uint16_t kDeviceRawMode = 0x0020;
inline constexpr std::uint16_t kDeviceCharacter = 0x0080;

// Critical-error device codes.
inline constexpr std::uint16_t kCriticalWriteProtected = 0x00;
inline constexpr std::uint16_t kCriticalUnknownUnit = 0x01;
inline constexpr std::uint16_t kCriticalNotReady = 0x02;
inline constexpr std::uint16_t kCriticalUnknownMedia = 0x07;
inline constexpr std::uint16_t kCriticalOutOfPaper = 0x09;
inline constexpr std::uint16_t kCriticalWriteFault = 0x0A;
inline constexpr std::uint16_t kCriticalGeneralFailure = 0x0C;

// What the file-name rules ask of the drives: which one is current, where each one stands, and
// whether a drive is there to use.
class DriveContext {
 public:
  virtual ~DriveContext() = default;

  virtual std::uint8_t CurrentDrive() = 0;  // 0 = A:
  // drive: 1 = A:. Failed when the drive is invalid; critical when it holds no medium.
  virtual DosAnswer FreeSpace(std::uint8_t drive) = 0;
  // drive: 1 = A:. The directory without drive and without leading '\' ("" at the root).
  virtual DosAnswer CurrentDirectory(std::uint8_t drive, std::string& directory) = 0;
  // What the host saw in the last failed call, in plain words that name the host's directory or
  // its error, outside bytes as \xNN; "" when the DOS answer tells it all. Taking it clears it.
  // Drives with no host behind them see nothing.
  virtual std::string TakeHostSaw() { return {}; }
};

// The drives are the DOS's own, so the file services are the name rules' drive context.
class Dos : public DriveContext {
 public:
  // fullName is a normalised name: "C:\DIR\FILE.EXT", or a device name such as "SCRN:".
  virtual DosAnswer Create(std::string_view fullName) = 0;  // normal attributes; gives a handle
  virtual DosAnswer Open(std::string_view fullName, DosAccess access) = 0;  // gives a handle
  virtual DosAnswer Close(std::uint16_t handle) = 0;
  virtual DosAnswer Read(std::uint16_t handle, std::span<std::uint8_t> buffer) = 0;  // gives count
  // A zero-length write cuts the file at its current position. A short count is a full disk.
  virtual DosAnswer Write(std::uint16_t handle, std::span<const std::uint8_t> bytes) = 0;
  virtual DosAnswer SeekToEnd(std::uint16_t handle) = 0;
  virtual DosAnswer GetDeviceInformation(std::uint16_t handle) = 0;  // gives the device word
  virtual DosAnswer SetDeviceInformation(std::uint16_t handle, std::uint16_t word) = 0;
  // Fills identity for the handle's file; fails when the host cannot tell.
  virtual DosAnswer Identify(std::uint16_t handle, FileIdentity& identity) = 0;
  // The extended error of the last failed call; none where the platform has none to give.
  virtual std::optional<std::uint16_t> ExtendedError() = 0;
  virtual void DiskReset() = 0;
};

}  // namespace kavronel::platform
