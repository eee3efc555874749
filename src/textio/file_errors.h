// The run-time errors that DOS answers of the file services turn into.
#pragma once

#include <cstdint>

#include "platform/dos/dos.h"
#include "textio/file_record.h"

namespace kavronel::textio {

// What the failing call was doing: one DOS answer means different errors for different calls.
enum class FileCall {
  kOpenForInput,
  kOpenForOutput,
  kCreate,
  kReopenCreated,      // the open of a file just created
  kDeviceInformation,  // asking for or setting a handle's device information
  kDiskTransfer,       // read, write, seek or close of a disk file
  kDeviceTransfer,     // the same on a character device
};

// The run-time error for a failed or critical answer of a call. A critical answer is what the
// critical-error handler raises for it, whatever the call.
std::uint16_t FileErrorNumber(platform::Dos& dos, platform::DosAnswer answer, FileCall call);

// The run-time error for a failed or critical answer of a drive context, asked for a file name:
// an invalid drive is 68, and a critical answer takes its row of the critical-error table.
std::uint16_t DriveQueryErrorNumber(platform::DosAnswer answer);

inline FileCall TransferCall(const FileRecord& record) {
  return record.characterDevice ? FileCall::kDeviceTransfer : FileCall::kDiskTransfer;
}

}  // namespace kavronel::textio
