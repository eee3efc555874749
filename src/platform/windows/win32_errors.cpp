#include "platform/windows/win32_errors.h"

#include <windows.h>

#include <optional>

namespace kavronel::platform {
namespace {

// ERROR_WRITE_PROTECT (19) to ERROR_GEN_FAILURE (31) are the critical errors in DOS's order.
std::optional<HostFailure> DeviceFailure(DWORD error, bool diskError) {
  if (error < ERROR_WRITE_PROTECT || error > ERROR_GEN_FAILURE) return std::nullopt;
  const auto code = static_cast<std::uint16_t>(error - ERROR_WRITE_PROTECT);
  // A write-protected disk and an unknown unit are the same whatever the file, as on POSIX.
  if (code == kCriticalWriteProtected || code == kCriticalUnknownUnit) diskError = false;
  return CriticalError(code, diskError);
}

HostFailure DosOpenFailure(DWORD error, bool onLastComponent) {
  if (const std::optional<HostFailure> device = DeviceFailure(error, true)) return *device;
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
      return DosError(onLastComponent ? kDosFileNotFound : kDosPathNotFound);
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_DIRECTORY:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_CANT_RESOLVE_FILENAME:
      return DosError(kDosPathNotFound);
    case ERROR_TOO_MANY_OPEN_FILES:
      return DosError(kDosTooManyOpenFiles);
    case ERROR_ACCESS_DENIED:
      return DosError(kDosAccessDenied);
    case ERROR_SHARING_VIOLATION:
      return DosError(kDosAccessDenied, kDosSharingViolation);
    case ERROR_LOCK_VIOLATION:
      return DosError(kDosAccessDenied, kDosLockViolation);
    default:
      return OpenGeneralFailure();
  }
}

HostFailure DosTransferFailure(DWORD error, bool diskFile) {
  if (const std::optional<HostFailure> device = DeviceFailure(error, diskFile)) return *device;
  // A region another process holds is refused as access denied, the violation kept as its reason.
  if (error == ERROR_SHARING_VIOLATION) return DosError(kDosAccessDenied, kDosSharingViolation);
  if (error == ERROR_LOCK_VIOLATION) return DosError(kDosAccessDenied, kDosLockViolation);
  return TransferGeneralFailure(diskFile);
}

}  // namespace

HostFailure OpenFailure(unsigned long error, bool onLastComponent) {
  return SeenByHost(DosOpenFailure(error, onLastComponent), error);
}

HostFailure CreateFailure(unsigned long error) {
  if (IsDiskFull(error)) return SeenByHost(DirectoryFull(), error);
  return OpenFailure(error, true);
}

HostFailure TransferFailure(unsigned long error, bool diskFile) {
  return SeenByHost(DosTransferFailure(error, diskFile), error);
}

bool IsDiskFull(unsigned long error) {
  return error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL;
}

}  // namespace kavronel::platform
