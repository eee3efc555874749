#include "platform/host/windows/host_errors.h"

#include <windows.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>

#include "platform/host/system_error.h"

namespace kavronel::platform {
namespace {

// The disk had no room for more.
bool IsDiskFull(DWORD error) { return error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL; }

// ERROR_WRITE_PROTECT (19) to ERROR_GEN_FAILURE (31) are the critical errors in DOS's order.
std::optional<HostFailure> DeviceFailure(DWORD error) {
  if (error < ERROR_WRITE_PROTECT || error > ERROR_GEN_FAILURE) return std::nullopt;
  return CriticalError(static_cast<std::uint16_t>(error - ERROR_WRITE_PROTECT));
}

HostFailure DosOpenFailure(DWORD error, bool onLastComponent) {
  if (const std::optional<HostFailure> device = DeviceFailure(error)) return *device;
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

HostFailure DosTransferFailure(DWORD error) {
  if (const std::optional<HostFailure> device = DeviceFailure(error)) return *device;
  // A region another process holds is refused as access denied, the violation kept as its reason.
  if (error == ERROR_SHARING_VIOLATION) return DosError(kDosAccessDenied, kDosSharingViolation);
  if (error == ERROR_LOCK_VIOLATION) return DosError(kDosAccessDenied, kDosLockViolation);
  return TransferGeneralFailure();
}

}  // namespace

HostFailure OpenFailure(unsigned long error, bool onLastComponent) {
  return SeenByHost(DosOpenFailure(error, onLastComponent), error, IsDiskFull(error));
}

HostFailure TransferFailure(unsigned long error) {
  return SeenByHost(DosTransferFailure(error), error, IsDiskFull(error));
}

std::string SystemErrorText(SystemError error) {
  // The errors a user meets most are told in the C runtime's words, as on the POSIX host.
  static constexpr struct {
    DWORD error;
    int number;
  } kRuntimeWords[] = {
      {ERROR_FILE_NOT_FOUND, ENOENT},
      {ERROR_PATH_NOT_FOUND, ENOENT},
      {ERROR_INVALID_NAME, ENOENT},
      {ERROR_ACCESS_DENIED, EACCES},
      {ERROR_SHARING_VIOLATION, EACCES},
      {ERROR_LOCK_VIOLATION, EACCES},
      {ERROR_DISK_FULL, ENOSPC},
      {ERROR_HANDLE_DISK_FULL, ENOSPC},
      {ERROR_FILE_EXISTS, EEXIST},
      {ERROR_TOO_MANY_OPEN_FILES, EMFILE},
      {ERROR_NOT_ENOUGH_MEMORY, ENOMEM},
      {ERROR_BROKEN_PIPE, EPIPE},
      {ERROR_NO_DATA, EPIPE},
  };
  for (const auto& words : kRuntimeWords) {
    if (words.error == error) return std::strerror(words.number);
  }
  char* text = nullptr;
  const DWORD length = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<char*>(&text), 0, nullptr);
  std::string message = length != 0 ? std::string(text, length) : "error " + std::to_string(error);
  LocalFree(text);
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' ||
                              message.back() == '.' || message.back() == ' ')) {
    message.pop_back();
  }
  return message;
}

}  // namespace kavronel::platform
