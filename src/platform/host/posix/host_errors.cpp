#include "platform/host/posix/host_errors.h"

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>

#include "platform/host/system_error.h"

namespace kavronel::platform {
namespace {

// The rows that are the same whatever the call: hardware conditions of the drive or device.
std::optional<HostFailure> DeviceFailure(int error) {
  switch (error) {
    case EROFS:
      return CriticalError(kCriticalWriteProtected);
// Linux's removable-media errors; other systems have no such errno.
#ifdef ENOMEDIUM
    case ENOMEDIUM:
      return CriticalError(kCriticalNotReady);
#endif
#ifdef EMEDIUMTYPE
    case EMEDIUMTYPE:
      return CriticalError(kCriticalUnknownMedia);
#endif
    case ENXIO:
    case ENODEV:
      return CriticalError(kCriticalUnknownUnit);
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
      return TransferGeneralFailure();
    default:
      return OpenGeneralFailure();
  }
}

// A full disk, a quota or a file-size limit (SIGXFSZ is ignored, so the write fails instead).
bool NoRoom(int error) { return error == ENOSPC || error == EDQUOT || error == EFBIG; }

HostFailure Seen(HostFailure failure, int error) {
  return SeenByHost(failure, static_cast<std::uint32_t>(error), NoRoom(error));
}

}  // namespace

HostFailure OpenFailure(int error, bool onLastComponent) {
  return Seen(DosOpenFailure(error, onLastComponent), error);
}

HostFailure DeviceNotReady() {
  HostFailure failure = CriticalError(kCriticalNotReady);
  failure.device = true;
  return failure;
}

HostFailure TransferFailure(int error) {
  if (const std::optional<HostFailure> device = DeviceFailure(error)) return Seen(*device, error);
  return Seen(TransferGeneralFailure(), error);
}

std::string SystemErrorText(SystemError error) { return std::strerror(static_cast<int>(error)); }

}  // namespace kavronel::platform
