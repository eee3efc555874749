// Host errors (errno values) as the DOS outcomes that the file services expect.
#pragma once

#include <cstdint>

#include "platform/dos.h"

namespace kavronel::platform {

// DOS error codes and extended error codes the host layer gives.
inline constexpr std::uint16_t kDosFileNotFound = 2;
inline constexpr std::uint16_t kDosPathNotFound = 3;
inline constexpr std::uint16_t kDosTooManyOpenFiles = 4;
inline constexpr std::uint16_t kDosAccessDenied = 5;
inline constexpr std::uint16_t kDosInvalidHandle = 6;
inline constexpr std::uint16_t kDosInvalidDrive = 15;
inline constexpr std::uint16_t kDosGeneralFailure = 31;
inline constexpr std::uint16_t kDosSharingViolation = 32;
inline constexpr std::uint16_t kDosNoDirectoryEntry = 82;

// A failed call: what the caller gets and what the extended error reports afterwards.
struct HostFailure {
  DosAnswer answer;
  std::uint16_t extendedError;
};

HostFailure DosError(std::uint16_t code, std::uint16_t extendedError);
HostFailure DosError(std::uint16_t code);

// A failure to find or open a file. onLastComponent tells a missing file (2) from a missing
// directory (3).
HostFailure OpenFailure(int error, bool onLastComponent);
// A failure to create a file in a directory that was found.
HostFailure CreateFailure(int error);
// A failure of read, write, seek or close on an open file.
HostFailure TransferFailure(int error, bool diskFile);

}  // namespace kavronel::platform
