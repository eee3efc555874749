#include "platform/posix/host_errors.h"

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>

#include "platform/host_error.h"

namespace kavronel::platform {
namespace {

// The rows that are the same whatever the call: hardware conditions of the drive or device.
std::optional<HostFailure> DeviceFailure(int error) {
  switch (error) {
    case EROFS:
      return CriticalError(kCriticalWriteProtected, false);
// Linux's removable-media errors; other systems have no such errno.
#ifdef ENOMEDIUM
    case ENOMEDIUM:
      return CriticalError(kCriticalNotReady, true);
#endif
#ifdef EMEDIUMTYPE
    case EMEDIUMTYPE:
      return CriticalError(kCriticalUnknownMedia, true);
#endif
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
      return TransferGeneralFailure(true);
    default:
      return OpenGeneralFailure();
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
  if (error == ENOSPC || error == EDQUOT) return Seen(DirectoryFull(), error);
  return OpenFailure(error, true);
}

HostFailure DeviceNotReady() { return CriticalError(kCriticalNotReady, false); }

HostFailure TransferFailure(int error, bool diskFile) {
  if (const std::optional<HostFailure> device = DeviceFailure(error)) return Seen(*device, error);
  return Seen(TransferGeneralFailure(diskFile), error);
}

std::string HostErrorText(HostError error) { return std::strerror(static_cast<int>(error)); }

}  // namespace kavronel::platform
