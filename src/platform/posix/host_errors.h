// Host errors (errno values) as the DOS outcomes that the file services expect.
#pragma once

#include <cstdint>

#include "platform/dos.h"

namespace kavronel::platform {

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
// A device that does not answer: a FIFO that nobody reads.
HostFailure DeviceNotReady();
// A failure of read, write, seek or close on an open file.
HostFailure TransferFailure(int error, bool diskFile);

}  // namespace kavronel::platform
