// Host errors (errno values) as the DOS outcomes that the file services expect.
#pragma once

#include <cstdint>

#include "platform/host/host_failure.h"

namespace kavronel::platform {

// A failure to find or open a file. onLastComponent tells a missing file (2) from a missing
// directory (3).
HostFailure OpenFailure(int error, bool onLastComponent);
// A device that does not answer: a FIFO that nobody reads.
HostFailure DeviceNotReady();
// A failure of read, write, seek or close on an open file.
HostFailure TransferFailure(int error);

}  // namespace kavronel::platform
