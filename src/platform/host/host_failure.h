// A failed host call as the file services see it, the same on every host.
#pragma once

#include <cstdint>

#include "platform/dos/dos.h"

namespace kavronel::platform {

// What the caller gets and what the extended error reports afterwards; systemError is the host's
// own number for it (errno, or GetLastError on Windows), 0 where no host call failed. Whether a
// critical error is a disk error is the DOS file service's to say, which knows the file.
struct HostFailure {
  DosAnswer answer;
  std::uint16_t extendedError;
  std::uint32_t systemError = 0;
  // The disk, a quota or a file-size limit had no room for more.
  bool noRoom = false;
  // A device stood where a file was named (a FIFO that nobody reads): its critical error is no
  // disk error.
  bool device = false;
};

inline HostFailure SeenByHost(HostFailure failure, std::uint32_t systemError, bool noRoom) {
  failure.systemError = systemError;
  failure.noRoom = noRoom;
  return failure;
}

inline HostFailure DosError(std::uint16_t code, std::uint16_t extendedError) {
  return {DosAnswer::Failed(code), extendedError};
}
inline HostFailure DosError(std::uint16_t code) { return DosError(code, code); }

// As on DOS, the extended error of a critical error is 19 plus its device code, which keeps it
// clear of the sharing and lock violations.
inline HostFailure CriticalError(std::uint16_t deviceCode) {
  return {DosAnswer::Critical(deviceCode, false), static_cast<std::uint16_t>(19 + deviceCode)};
}

// The rules every host's error map shares.

// A directory without room for another entry: DOS refuses the creation with access denied.
inline HostFailure DirectoryFull() { return DosError(kDosAccessDenied, kDosNoDirectoryEntry); }

// An open whose failure no DOS meaning fits: DOS's plain general failure, which an open of a text
// file reports as its catch-all error (not found for input, too many files for output).
inline HostFailure OpenGeneralFailure() { return DosError(kDosGeneralFailure); }

// A read, write, seek or close whose failure no DOS meaning fits: the device's general failure.
inline HostFailure TransferGeneralFailure() { return CriticalError(kCriticalGeneralFailure); }

}  // namespace kavronel::platform
