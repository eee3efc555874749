#include "platform/windows/windows_dos.h"

#include <windows.h>

#include <algorithm>
#include <limits>

#include "platform/windows/directory_entries.h"
#include "platform/windows/drive_roots.h"
#include "platform/windows/wide_text.h"
#include "platform/windows/win32_errors.h"

namespace kavronel::platform {
namespace {

constexpr DWORD kMostBytesPerCall = std::numeric_limits<std::uint16_t>::max();
// Other programs may read and write the same files meanwhile, as on POSIX.
constexpr DWORD kShareMode = FILE_SHARE_READ | FILE_SHARE_WRITE;

// A DOS device name as the last component, whatever its extension.
bool NamesDevice(const std::string& component, std::string_view device) {
  return std::string_view(component).substr(0, component.find('.')) == device;
}

DWORD AccessFor(bool read, bool write) {
  return (read ? GENERIC_READ : 0) | (write ? GENERIC_WRITE : 0);
}

HANDLE OpenExisting(const std::wstring& path, DWORD access) {
  return CreateFileW(path.c_str(), access, kShareMode, nullptr, OPEN_EXISTING,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

bool IsDisk(HANDLE handle) { return GetFileType(handle) == FILE_TYPE_DISK; }

// A pipe with bytes to read at once: reading it waits for no one.
bool HasBytesWaiting(HANDLE handle) {
  DWORD available = 0;
  return GetFileType(handle) == FILE_TYPE_PIPE &&
         PeekNamedPipe(handle, nullptr, 0, nullptr, &available, nullptr) && available > 0;
}

}  // namespace

WindowsDos::~WindowsDos() {
  for (const auto& [number, file] : files_) CloseHandle(file.handle);
}

DosAnswer WindowsDos::Create(std::string_view fullName) {
  return OpenHost(fullName, Purpose::kCreate);
}

DosAnswer WindowsDos::Open(std::string_view fullName, DosAccess access) {
  return OpenHost(fullName, access == DosAccess::kReadOnly ? Purpose::kRead : Purpose::kWrite);
}

DosAnswer WindowsDos::OpenHost(std::string_view fullName, Purpose purpose) {
  if (fullName == "SCRN:" || fullName == "CONS:" || fullName == "KYBD:") {
    HANDLE standard = GetStdHandle(fullName == "KYBD:" ? STD_INPUT_HANDLE : STD_OUTPUT_HANDLE);
    HANDLE copy = nullptr;
    // A missing standard handle is a device that is not there.
    if (standard == nullptr || standard == INVALID_HANDLE_VALUE ||
        !DuplicateHandle(GetCurrentProcess(), standard, GetCurrentProcess(), &copy, 0, FALSE,
                         DUPLICATE_SAME_ACCESS)) {
      return Fail(CriticalError(kCriticalUnknownUnit, false));
    }
    return Adopt(copy);
  }
  const std::optional<DosPath> path = SplitFullName(fullName);
  if (!path) return Fail(DosError(kDosPathNotFound));
  const std::string& name = path->components.back();
  if (NamesDevice(name, "NUL")) return OpenDevice(L"NUL", purpose, false);
  if (NamesDevice(name, "CON")) {
    return OpenDevice(purpose == Purpose::kRead ? L"CONIN$" : L"CONOUT$", purpose, true);
  }
  const std::optional<std::wstring> root = DriveRoot(path->drive);
  if (!root) return Fail(DosError(kDosPathNotFound));
  return OpenDiskFile(*root, *path, purpose);
}

DosAnswer WindowsDos::OpenDevice(const wchar_t* device, Purpose purpose, bool console) {
  HANDLE handle =
      CreateFileW(device, AccessFor(purpose != Purpose::kWrite, purpose != Purpose::kRead),
                  kShareMode, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    // A process without a console has no CON to open: the unit is unknown.
    if (console) return Fail(CriticalError(kCriticalUnknownUnit, false));
    return Fail(OpenFailure(GetLastError(), true));
  }
  return Adopt(handle);
}

DosAnswer WindowsDos::OpenDiskFile(const std::wstring& root, const DosPath& path, Purpose purpose) {
  const bool output = purpose != Purpose::kRead;
  const DWORD access = AccessFor(purpose != Purpose::kWrite, output);
  // An existing file is written only under a name that is its own, never through its 8.3 cut.
  const HostLocation location = Locate(root, path, output);
  if (location.error != ERROR_SUCCESS) return Fail(OpenFailure(location.error, false));

  HANDLE handle = INVALID_HANDLE_VALUE;
  if (location.entry) {
    const WindowsEntry& entry = *location.entry;
    // Checked here: Wine run as root would open a read-only file for writing all the same.
    if ((entry.attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ||
        (output && (entry.attributes & FILE_ATTRIBUTE_READONLY) != 0)) {
      return Fail(DosError(kDosAccessDenied));
    }
    handle = OpenExisting(entry.path, access);
    if (handle == INVALID_HANDLE_VALUE) {
      const DWORD error = GetLastError();
      return Fail(purpose == Purpose::kCreate ? CreateFailure(error) : OpenFailure(error, true));
    }
  } else {
    if (purpose != Purpose::kCreate) return Fail(DosError(kDosFileNotFound));
    const std::wstring created = location.directory + L"\\" + OemToWide(path.components.back());
    handle = CreateFileW(created.c_str(), access, kShareMode, nullptr, CREATE_NEW,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
    const DWORD error = handle == INVALID_HANDLE_VALUE ? GetLastError() : ERROR_SUCCESS;
    // Another process made the file meanwhile: a DOS create of an existing file succeeds.
    if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) {
      handle = OpenExisting(created, access);
      if (handle == INVALID_HANDLE_VALUE) return Fail(CreateFailure(GetLastError()));
    } else if (error != ERROR_SUCCESS) {
      return Fail(CreateFailure(error));
    }
  }
  // Creating over an existing file empties it.
  if (purpose == Purpose::kCreate && IsDisk(handle) && !SetEndOfFile(handle)) {
    const HostFailure failure = CreateFailure(GetLastError());
    CloseHandle(handle);
    return Fail(failure);
  }
  return Adopt(handle);
}

DosAnswer WindowsDos::Adopt(Handle handle) {
  const std::optional<std::uint16_t> number = files_.FreeHandle();
  if (!number) {
    CloseHandle(handle);
    return Fail(DosError(kDosTooManyOpenFiles));
  }
  files_.Put(*number, {handle, GetFileType(handle) != FILE_TYPE_CHAR,
                       output_ != nullptr && output_->SameDestination(handle)});
  return DosAnswer::Ok(*number);
}

DosAnswer WindowsDos::Fail(const HostFailure& failure) {
  extendedError_ = failure.extendedError;
  return failure.answer;
}

DosAnswer WindowsDos::Close(std::uint16_t handle) {
  const OpenFile* file = files_.Find(handle);
  if (file == nullptr) return Fail(DosError(kDosInvalidHandle));
  const OpenFile closing = *file;
  files_.Erase(handle);
  if (!CloseHandle(closing.handle)) return Fail(TransferFailure(GetLastError(), closing.diskFile));
  return DosAnswer::Ok();
}

DosAnswer WindowsDos::Read(std::uint16_t handle, std::span<std::uint8_t> buffer) {
  const OpenFile* file = files_.Find(handle);
  if (file == nullptr) return Fail(DosError(kDosInvalidHandle));
  const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(buffer.size(), kMostBytesPerCall));
  if (output_ != nullptr && !IsDisk(file->handle) && !HasBytesWaiting(file->handle)) {
    // The other end of a pipe or a device may be waiting for what was printed.
    output_->Flush();
  }
  DWORD count = 0;
  if (!ReadFile(file->handle, buffer.data(), wanted, &count, nullptr)) {
    const DWORD error = GetLastError();
    // A pipe whose writer has gone, like a file at its end, gives no more bytes.
    if (error != ERROR_BROKEN_PIPE && error != ERROR_HANDLE_EOF) {
      return Fail(TransferFailure(error, file->diskFile));
    }
    count = 0;
  }
  return DosAnswer::Ok(static_cast<std::uint16_t>(count));
}

DosAnswer WindowsDos::Write(std::uint16_t handle, std::span<const std::uint8_t> bytes) {
  const OpenFile* file = files_.Find(handle);
  if (file == nullptr) return Fail(DosError(kDosInvalidHandle));
  // Standard output's own file, or the console: what was printed there comes first.
  if (file->sharesOutput) output_->Flush();
  if (bytes.empty()) {
    // Only a disk file has a length to cut; on devices and pipes nothing happens.
    if (!IsDisk(file->handle)) return DosAnswer::Ok();
    if (!SetEndOfFile(file->handle)) return Fail(TransferFailure(GetLastError(), file->diskFile));
    return DosAnswer::Ok();
  }
  const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), kMostBytesPerCall));
  DWORD written = 0;
  while (written < wanted) {
    DWORD count = 0;
    if (!WriteFile(file->handle, bytes.data() + written, wanted - written, &count, nullptr)) {
      const DWORD error = GetLastError();
      // A full disk: the count so far tells the caller.
      if (IsDiskFull(error)) break;
      return Fail(TransferFailure(error, file->diskFile));
    }
    if (count == 0) break;
    written += count;
  }
  return DosAnswer::Ok(static_cast<std::uint16_t>(written));
}

DosAnswer WindowsDos::SeekToEnd(std::uint16_t handle) {
  const OpenFile* file = files_.Find(handle);
  if (file == nullptr) return Fail(DosError(kDosInvalidHandle));
  // A device or pipe has no end to move to; DOS lets the call succeed.
  if (!IsDisk(file->handle)) return DosAnswer::Ok();
  LARGE_INTEGER end{};
  if (!SetFilePointerEx(file->handle, LARGE_INTEGER{}, &end, FILE_END)) {
    return Fail(TransferFailure(GetLastError(), file->diskFile));
  }
  return DosAnswer::Ok(static_cast<std::uint16_t>(end.QuadPart));  // the low word, as in AX
}

DosAnswer WindowsDos::GetDeviceInformation(std::uint16_t handle) {
  const OpenFile* file = files_.Find(handle);
  if (file == nullptr) return Fail(DosError(kDosInvalidHandle));
  if (file->diskFile) return DosAnswer::Ok(0);
  std::uint16_t word = kDeviceCharacter;
  DWORD mode = 0;
  if (GetConsoleMode(file->handle, &mode)) word |= kDeviceConsoleInput | kDeviceConsoleOutput;
  return DosAnswer::Ok(word);
}

DosAnswer WindowsDos::SetDeviceInformation(std::uint16_t handle, std::uint16_t /*word*/) {
  // Raw mode is what the host does anyway: bytes pass through unchanged.
  if (files_.Find(handle) == nullptr) return Fail(DosError(kDosInvalidHandle));
  return DosAnswer::Ok();
}

DosAnswer WindowsDos::Identify(std::uint16_t handle, FileIdentity& identity) {
  const OpenFile* file = files_.Find(handle);
  if (file == nullptr) return Fail(DosError(kDosInvalidHandle));
  BY_HANDLE_FILE_INFORMATION information{};
  if (!GetFileInformationByHandle(file->handle, &information)) {
    return Fail(TransferFailure(GetLastError(), file->diskFile));
  }
  identity = {
      information.dwVolumeSerialNumber,
      (static_cast<std::uint64_t>(information.nFileIndexHigh) << 32) | information.nFileIndexLow};
  return DosAnswer::Ok();
}

std::uint8_t WindowsDos::CurrentDrive() { return CurrentDriveNumber(); }

DosAnswer WindowsDos::FreeSpace(std::uint8_t drive) {
  if (!DriveRoot(drive == 0 ? static_cast<std::uint8_t>(CurrentDriveNumber() + 1) : drive)) {
    return Fail(DosError(kDosInvalidDrive));
  }
  return DosAnswer::Ok();
}

DosAnswer WindowsDos::CurrentDirectory(std::uint8_t drive, std::string& directory) {
  const std::uint8_t number =
      drive == 0 ? static_cast<std::uint8_t>(CurrentDriveNumber() + 1) : drive;
  if (!DriveRoot(number)) return Fail(DosError(kDosInvalidDrive));
  directory = CurrentDirectoryOf(number);
  return DosAnswer::Ok();
}

std::optional<std::uint16_t> WindowsDos::ExtendedError() { return extendedError_; }

void WindowsDos::DiskReset() {
  // Nothing to do: every write has already been handed to the host.
}

}  // namespace kavronel::platform
