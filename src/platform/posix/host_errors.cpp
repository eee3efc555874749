#include "platform/posix/host_errors.h"

#include <cerrno>
#include <optional>

namespace kavronel::platform {
namespace {

// The rows that are the same whatever the call: hardware conditions of the drive or device.
std::optional<HostFailure> DeviceFailure(int error) {
  switch (error) {
    case EROFS:
      return CriticalError(kCriticalWriteProtected, false);
    case ENOMEDIUM:
      return CriticalError(kCriticalNotReady, true);
    case EMEDIUMTYPE:
      return CriticalError(kCriticalUnknownMedia, true);
    case ENXIO:
    case ENODEV:
      return CriticalError(kCriticalUnknownUnit, false);
    default:
      return std::nullopt;
  }
}

HostFailure DosOpenFailure(int error, bool onLastComponent) {
  if (const std::optional<HostFailure> device = DeviceFailure(error)) return *device;
  switch (error) {
    case ENOENT:
      return DosError(onLastComponent ? kDosFileNotFound : kDosPathNotFound);
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return DosError(kDosPathNotFound);
    case EMFILE:
    case ENFILE:
      return DosError(kDosTooManyOpenFiles);
    case EACCES:
    case EPERM:
    case EISDIR:
      return DosError(kDosAccessDenied);
    case ETXTBSY:
    case EBUSY:
      return DosError(kDosAccessDenied, kDosSharingViolation);
    case EIO:
      return CriticalError(kCriticalGeneralFailure, true);
    default:
      // No DOS meaning fits: DOS's plain general failure, which an open of a text file reports
      // as its catch-all error (not found for input, too many files for output).
      return DosError(kDosGeneralFailure);
  }
}

HostFailure Seen(HostFailure failure, int error) {
  return SeenByHost(failure, static_cast<std::uint32_t>(error));
}

}  // namespace

HostFailure OpenFailure(int error, bool onLastComponent) {
  return Seen(DosOpenFailure(error, onLastComponent), error);
}

HostFailure CreateFailure(int error) {
  // A directory without room for another entry: DOS refuses the creation with access denied.
  if (error == ENOSPC || error == EDQUOT) {
    return Seen(DosError(kDosAccessDenied, kDosNoDirectoryEntry), error);
  }
  return OpenFailure(error, true);
}

HostFailure DeviceNotReady() { return CriticalError(kCriticalNotReady, false); }

HostFailure TransferFailure(int error, bool diskFile) {
  if (const std::optional<HostFailure> device = DeviceFailure(error)) return Seen(*device, error);
  return Seen(CriticalError(kCriticalGeneralFailure, diskFile), error);
}

}  // namespace kavronel::platform
