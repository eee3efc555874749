#include "platform/host/host_files.h"

#include <windows.h>

#include <optional>

#include "platform/host/standard_output.h"
#include "platform/host/windows/file_status.h"
#include "platform/host/windows/host_errors.h"
#include "platform/host/windows/wide_text.h"
#include "platform/host/windows/write_all.h"
#include "platform/shared/shown.h"

namespace kavronel::platform {
namespace {

// Other programs may read and write the same files meanwhile, as on POSIX.
constexpr DWORD kShareMode = FILE_SHARE_READ | FILE_SHARE_WRITE;

HANDLE Win32(HostHandle handle) { return reinterpret_cast<HANDLE>(handle); }
HostHandle Host(HANDLE handle) { return reinterpret_cast<HostHandle>(handle); }

DWORD AccessFor(OpenPurpose purpose) {
  return (purpose != OpenPurpose::kWrite ? GENERIC_READ : 0) |
         (purpose != OpenPurpose::kRead ? GENERIC_WRITE : 0);
}

HANDLE OpenExisting(const wchar_t* path, DWORD access) {
  return CreateFileW(path, access, kShareMode, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                     nullptr);
}

// Whether writes to file reach where standard output goes: the console when standard output is
// the console, or the same file. Where either volume is unknown only the file index is compared:
// a match too many costs an early flush, never a byte out of order.
bool SharesOutput(const OutputFound& output, HANDLE file) {
  DWORD mode = 0;
  if (output.terminal) return GetConsoleMode(file, &mode) != FALSE;
  bool volumeKnown = true;
  const std::optional<FileIdentity> identity = DiskIdentity(file, volumeKnown);
  return output.identity && identity && identity->file == output.identity->file &&
         (!output.volumeKnown || !volumeKnown || identity->volume == output.identity->volume);
}

}  // namespace

std::string HostFiles::ShownPath(const HostPath& /*root*/, const HostPath& path) {
  std::wstring_view shown = path;
  if (shown.starts_with(L"\\\\?\\UNC\\")) {
    return "\\\\" + ShownWhole(WideToUtf8(shown.substr(8)));
  }
  if (shown.starts_with(L"\\\\?\\")) shown.remove_prefix(4);
  // A drive's root is held without its closing separator; "C:" alone would read as the drive's
  // current directory.
  const bool driveRoot = shown.size() == 2 && shown[1] == L':';
  return ShownWhole(WideToUtf8(shown)) + (driveRoot ? "\\" : "");
}

std::optional<HostFailure> HostFiles::ListDirectory(const HostPath& directory, EntryChoice& choice,
                                                    std::optional<HostPath>& chosen) {
  WIN32_FIND_DATAW data;
  HANDLE search = FindFirstFileW((directory + L"\\*").c_str(), &data);
  if (search == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    // The root of a drive has no "." and "..": when empty it lists nothing at all.
    if (error == ERROR_FILE_NOT_FOUND) return std::nullopt;
    return OpenFailure(error, false);
  }
  do {
    // A name that the OEM code page cannot spell names no DOS component.
    const std::optional<std::string> name = WideToOem(data.cFileName);
    if (!name) continue;
    const std::optional<std::string> before = choice.Chosen();
    choice.Consider(*name);
    if (choice.Chosen() != before) chosen = directory + L"\\" + data.cFileName;
  } while (!choice.Settled() && FindNextFileW(search, &data));
  const DWORD error = choice.Settled() ? ERROR_NO_MORE_FILES : GetLastError();
  FindClose(search);
  if (error != ERROR_NO_MORE_FILES) {
    chosen.reset();
    return OpenFailure(error, false);
  }
  return std::nullopt;
}

HostPath HostFiles::NewEntry(const HostPath& directory, const std::string& component) {
  return directory + L"\\" + OemToWide(component);
}

std::optional<HostFailure> HostFiles::OpenDevice(HostDevice device, OpenPurpose purpose,
                                                 HostHandle& handle) {
  if (device == HostDevice::kStandardInput || device == HostDevice::kStandardOutput) {
    HANDLE standard =
        GetStdHandle(device == HostDevice::kStandardInput ? STD_INPUT_HANDLE : STD_OUTPUT_HANDLE);
    HANDLE copy = nullptr;
    // A missing standard handle is a device that is not there.
    if (standard == nullptr || standard == INVALID_HANDLE_VALUE ||
        !DuplicateHandle(GetCurrentProcess(), standard, GetCurrentProcess(), &copy, 0, FALSE,
                         DUPLICATE_SAME_ACCESS)) {
      return CriticalError(kCriticalUnknownUnit);
    }
    handle = Host(copy);
    return std::nullopt;
  }
  const bool console = device == HostDevice::kConsole;
  const wchar_t* name = !console ? L"NUL" : purpose == OpenPurpose::kRead ? L"CONIN$" : L"CONOUT$";
  // The console is opened both ways whatever the purpose: a console handle that cannot be read
  // does not tell that it is one (GetConsoleMode needs read access).
  const HANDLE opened =
      OpenExisting(name, console ? GENERIC_READ | GENERIC_WRITE : AccessFor(purpose));
  if (opened == INVALID_HANDLE_VALUE) {
    // A process without a console has no CON to open: the unit is unknown.
    if (console) return CriticalError(kCriticalUnknownUnit);
    return OpenFailure(GetLastError(), true);
  }
  handle = Host(opened);
  return std::nullopt;
}

std::optional<HostFailure> HostFiles::OpenEntry(const HostPath& path, OpenPurpose purpose,
                                                HostHandle& handle) {
  const HANDLE opened = OpenExisting(path.c_str(), AccessFor(purpose));
  if (opened == INVALID_HANDLE_VALUE) {
    return OpenFailure(GetLastError(), true);
  }
  handle = Host(opened);
  return std::nullopt;
}

std::optional<HostFailure> HostFiles::CreateEntry(const HostPath& path, HostHandle& handle,
                                                  bool& exists) {
  const HANDLE created = CreateFileW(path.c_str(), AccessFor(OpenPurpose::kCreate), kShareMode,
                                     nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  exists = false;
  if (created != INVALID_HANDLE_VALUE) {
    handle = Host(created);
    return std::nullopt;
  }
  const DWORD error = GetLastError();
  if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) return OpenFailure(error, true);
  exists = true;
  return std::nullopt;
}

std::optional<HostFailure> HostFiles::Describe(HostHandle handle, HandleFacts& facts) {
  const HANDLE file = Win32(handle);
  facts.characterDevice = GetFileType(file) == FILE_TYPE_CHAR;
  BY_HANDLE_FILE_INFORMATION information{};
  const bool known = GetFileInformationByHandle(file, &information) != FALSE;
  if (known) {
    facts.identity = IdentityOf(information);
  } else {
    facts.identityFailure = TransferFailure(GetLastError());
  }
  facts.kind = KindOf(file, known ? &information : nullptr);
  if (facts.kind == FileKind::kRegular && known) {
    // Checked here: Wine run as root would open a read-only file for writing all the same.
    facts.readOnly = (information.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0;
    facts.length = std::uint64_t{information.nFileSizeHigh} << 32 | information.nFileSizeLow;
  }
  DWORD mode = 0;
  if (facts.characterDevice && GetConsoleMode(file, &mode)) facts.kind = FileKind::kTerminal;
  facts.sharesOutput = output_ != nullptr && SharesOutput(*output_, file);
  return std::nullopt;
}

std::optional<HostFailure> HostFiles::Close(HostHandle handle) {
  if (!CloseHandle(Win32(handle))) return TransferFailure(GetLastError());
  return std::nullopt;
}

bool HostFiles::InputWaiting(HostHandle handle, FileKind kind) {
  // A pipe with bytes to read at once: reading it waits for no one.
  DWORD available = 0;
  return kind == FileKind::kPipe &&
         PeekNamedPipe(Win32(handle), nullptr, 0, nullptr, &available, nullptr) && available > 0;
}

std::optional<HostFailure> HostFiles::Read(HostHandle handle, std::span<std::uint8_t> buffer,
                                           std::size_t& count) {
  DWORD got = 0;
  if (!ReadFile(Win32(handle), buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr)) {
    const DWORD error = GetLastError();
    // A pipe whose writer has gone, like a file at its end, gives no more bytes.
    if (error != ERROR_BROKEN_PIPE && error != ERROR_HANDLE_EOF) {
      return TransferFailure(error);
    }
    got = 0;
  }
  count = got;
  return std::nullopt;
}

std::optional<HostFailure> HostFiles::Write(HostHandle handle, std::span<const std::uint8_t> bytes,
                                            const HandleFacts& /*facts*/, std::size_t& count) {
  count = WriteAll(Win32(handle),
                   std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  if (count == bytes.size()) return std::nullopt;
  return TransferFailure(GetLastError());
}

std::optional<HostFailure> HostFiles::Extent(HostHandle handle, std::uint64_t& position,
                                             std::uint64_t& length) {
  LARGE_INTEGER at{};
  LARGE_INTEGER size{};
  if (!SetFilePointerEx(Win32(handle), LARGE_INTEGER{}, &at, FILE_CURRENT) ||
      !GetFileSizeEx(Win32(handle), &size)) {
    return TransferFailure(GetLastError());
  }
  position = static_cast<std::uint64_t>(at.QuadPart);
  length = static_cast<std::uint64_t>(size.QuadPart);
  return std::nullopt;
}

std::optional<HostFailure> HostFiles::SetLength(HostHandle handle, std::uint64_t length,
                                                bool creating) {
  LARGE_INTEGER at{};
  at.QuadPart = static_cast<LONGLONG>(length);
  if (SetFilePointerEx(Win32(handle), at, nullptr, FILE_BEGIN) && SetEndOfFile(Win32(handle))) {
    return std::nullopt;
  }
  const DWORD error = GetLastError();
  return creating ? OpenFailure(error, true) : TransferFailure(error);
}

std::optional<HostFailure> HostFiles::SeekToEnd(HostHandle handle, std::uint64_t& end) {
  LARGE_INTEGER at{};
  if (!SetFilePointerEx(Win32(handle), LARGE_INTEGER{}, &at, FILE_END)) {
    return TransferFailure(GetLastError());
  }
  end = static_cast<std::uint64_t>(at.QuadPart);
  return std::nullopt;
}

}  // namespace kavronel::platform
