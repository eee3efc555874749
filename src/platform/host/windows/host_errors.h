// Win32 error codes as the DOS outcomes that the file services expect. The low Win32 codes are
// DOS's own; the device codes 19 to 31 are DOS's critical errors 0 to 0Ch.
#pragma once

#include "platform/host/host_failure.h"

namespace kavronel::platform {

// A failure to find or open a file. onLastComponent tells a missing file (2) from a missing
// directory (3).
HostFailure OpenFailure(unsigned long error, bool onLastComponent);
// A failure of read, write, seek or close on an open file.
HostFailure TransferFailure(unsigned long error);

}  // namespace kavronel::platform
