#include "textio/file_errors.h"

#include <optional>

#include "textio/run_time_error.h"

namespace kavronel::textio {
namespace {

using platform::DosAnswer;

bool IsSharingViolation(std::optional<std::uint16_t> extendedError) {
  return extendedError == platform::kDosSharingViolation ||
         extendedError == platform::kDosLockViolation;
}

}  // namespace

std::uint16_t CriticalErrorNumber(platform::Dos& dos, DosAnswer answer) {
  if (IsSharingViolation(dos.ExtendedError())) return kPermissionDenied;
  switch (answer.value) {
    case platform::kCriticalWriteProtected:
      dos.DiskReset();
      return kPermissionDenied;
    case platform::kCriticalUnknownUnit:
      return kDeviceUnavailable;
    case platform::kCriticalOutOfPaper:
      return kOutOfPaper;
    case platform::kCriticalWriteFault:
      return kDeviceFault;
    case platform::kCriticalNotReady:
      return answer.diskError ? kDiskNotReady : kDeviceTimeout;
    case platform::kCriticalUnknownMedia:
      return answer.diskError ? kDiskMediaError : kDeviceIoError;
    default:
      return kDeviceIoError;
  }
}

std::uint16_t AccessDeniedNumber(platform::Dos& dos) {
  return IsSharingViolation(dos.ExtendedError()) ? kPermissionDenied : kPathFileAccessError;
}

std::uint16_t FileErrorNumber(platform::Dos& dos, DosAnswer answer, bool characterDevice) {
  if (answer.status == platform::DosStatus::kCritical) return CriticalErrorNumber(dos, answer);
  return characterDevice ? kDeviceIoError : AccessDeniedNumber(dos);
}

}  // namespace kavronel::textio
