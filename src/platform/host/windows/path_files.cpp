#include "platform/host/path_files.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <winioctl.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/host/output_host.h"
#include "platform/host/windows/file_status.h"
#include "platform/host/windows/full_path.h"
#include "platform/host/windows/wide_text.h"
#include "platform/host/windows/write_all.h"
#include "platform/shared/hex_digits.h"

namespace kavronel::platform {
namespace {

constexpr int kLinksFollowed = 63;  // as Windows' own limit on a path's reparse points
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// What a replacement keeps of the old file's attributes (read-only is refused before).
constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN |
                                  FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// The temporary files the console control handler removes, on a thread of its own: a list that
// only grows at its head, each name cleared by its first unit and never freed, so that the
// handler can read it at any moment.
constexpr std::size_t kLongestTemporary = 32767;
struct Temporary {
  wchar_t* name;
  Temporary* next;
};
std::atomic<Temporary*> gTemporaries{nullptr};

BOOL WINAPI OnConsoleEvent(DWORD) {
  for (const Temporary* temporary = gTemporaries.load(); temporary != nullptr;
       temporary = temporary->next) {
    if (temporary->name[0] != L'\0') DeleteFileW(temporary->name);
  }
  return FALSE;  // the default handling then ends the run
}

// The handler's name of a temporary file, once the file is renamed or removed.
void ForgetTemporary(const std::string& temporary) {
  const std::wstring name = Utf8ToWide(temporary);
  for (Temporary* entry = gTemporaries.load(); entry != nullptr; entry = entry->next) {
    if (name == entry->name) entry->name[0] = L'\0';
  }
}

HANDLE Handle(HostHandle handle) { return reinterpret_cast<HANDLE>(handle); }

SystemError LastError() {
  const DWORD error = GetLastError();
  return error != 0 ? error : ERROR_HANDLE_DISK_FULL;
}

// The wide path every call takes: the full path in its "\\?\" form, or a device's own.
std::wstring WidePath(const std::string& path) {
  const std::wstring wide = Utf8ToWide(path);
  return CallPath(wide).value_or(wide);
}

// The directory part of a full path, with its closing '\'.
std::wstring DirectoryOf(const std::wstring& path) {
  return path.substr(0, path.find_last_of(L'\\') + 1);
}

OwnedHandle Opened(HANDLE handle) {
  return OwnedHandle(handle == INVALID_HANDLE_VALUE ? OwnedHandle::kNone
                                                    : reinterpret_cast<HostHandle>(handle));
}

// Backup semantics open a directory too, so that it is told by its kind.
OwnedHandle OpenToLook(const std::wstring& path, DWORD flags) {
  return Opened(CreateFileW(path.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                            FILE_FLAG_BACKUP_SEMANTICS | flags, nullptr));
}

// The path of the file an open handle reaches, once Windows has followed every link.
std::optional<std::wstring> FinalPath(HANDLE handle) {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        GetFinalPathNameByHandleW(handle, path.data(), static_cast<DWORD>(path.size()), 0);
    if (length == 0) return std::nullopt;
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    path.resize(length);
  }
}

std::uint16_t Word(const std::vector<std::uint8_t>& data, std::size_t offset) {
  return static_cast<std::uint16_t>(data[offset] | data[offset + 1] << 8);
}

// Where a symbolic link or junction points, as its reparse data gives it, for a link whose
// target does not exist yet: none when path is no such link.
std::optional<std::wstring> LinkTarget(const std::wstring& path) {
  const OwnedHandle link = OpenToLook(path, FILE_FLAG_OPEN_REPARSE_POINT);
  if (!link.open()) return std::nullopt;
  std::vector<std::uint8_t> data(MAXIMUM_REPARSE_DATA_BUFFER_SIZE);
  DWORD size = 0;
  if (!DeviceIoControl(Handle(link.get()), FSCTL_GET_REPARSE_POINT, nullptr, 0, data.data(),
                       static_cast<DWORD>(data.size()), &size, nullptr)) {
    return std::nullopt;
  }
  // The tag, two lengths, then the substitute name's offset and length into the names, which
  // follow a flags word for a symbolic link and nothing for a junction.
  constexpr std::size_t kHeader = 8;
  const DWORD tag = Word(data, 0) | DWORD{Word(data, 2)} << 16;
  if (tag != IO_REPARSE_TAG_SYMLINK && tag != IO_REPARSE_TAG_MOUNT_POINT) return std::nullopt;
  const bool symbolic = tag == IO_REPARSE_TAG_SYMLINK;
  const std::size_t names = kHeader + 8 + (symbolic ? 4 : 0);
  const std::size_t offset = names + Word(data, kHeader);
  const std::size_t length = Word(data, kHeader + 2);
  if (offset + length > size) return std::nullopt;
  std::wstring target(length / sizeof(wchar_t), L'\0');
  std::memcpy(target.data(), data.data() + offset, target.size() * sizeof(wchar_t));
  constexpr DWORD kRelative = 1;  // SYMLINK_FLAG_RELATIVE
  const bool relative = symbolic && (Word(data, kHeader + 8) & kRelative) != 0;
  if (relative) return CallPathFrom(DirectoryOf(path), target);
  // "\??\C:\..." is the NT form of "\\?\C:\...".
  if (target.starts_with(L"\\??\\")) target[1] = L'\\';
  return target;
}

// What an open handle tells of the file; its kind is known from any handle.
void Describe(HANDLE handle, OutputTarget& target) {
  BY_HANDLE_FILE_INFORMATION information{};
  const bool known =
      GetFileType(handle) == FILE_TYPE_DISK && GetFileInformationByHandle(handle, &information);
  target.presence = OutputTarget::Presence::kExists;
  target.kind = KindOf(handle, known ? &information : nullptr);
  if (!known) return;
  target.identity = IdentityOf(information);
  target.readOnly = (information.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0;
  target.kept = information.dwFileAttributes & kKeptAttributes;
}

}  // namespace

InputFile::~InputFile() {
  if (data_ != nullptr) UnmapViewOfFile(data_);
  if (mapping_ != nullptr) CloseHandle(mapping_);
}

SystemError InputFile::Open(const std::string& path) {
  // Backup semantics open a directory too, so that it is told by its kind; a pipe is opened only
  // when an instance is free, never waited for.
  file_ =
      Opened(CreateFileW(WidePath(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                         nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!file_.open()) return LastError();
  const HANDLE handle = Handle(file_.get());
  BY_HANDLE_FILE_INFORMATION information{};
  const bool known =
      GetFileType(handle) == FILE_TYPE_DISK && GetFileInformationByHandle(handle, &information);
  kind_ = KindOf(handle, known ? &information : nullptr);
  if (known) {
    size_ = std::uint64_t{information.nFileSizeHigh} << 32 | information.nFileSizeLow;
    identity_ = IdentityOf(information);
  }
  return 0;
}

// A mapped file cannot be made shorter on Windows, so no shrink needs handling here.
SystemError InputFile::Map(const std::string&) {
  if (size_ == 0) return 0;
  mapping_ = CreateFileMappingW(Handle(file_.get()), nullptr, PAGE_READONLY, 0, 0, nullptr);
  if (mapping_ == nullptr) return LastError();
  data_ = static_cast<const std::uint8_t*>(MapViewOfFile(mapping_, FILE_MAP_READ, 0, 0, 0));
  return data_ == nullptr ? LastError() : 0;
}

SystemError CloseHostHandle(HostHandle handle) {
  return CloseHandle(Handle(handle)) ? 0 : LastError();
}

SystemError OutputHost::DescribeOutput(std::string& path, OutputTarget& target) {
  std::wstring wide = WidePath(path);
  for (int i = 0; i < kLinksFollowed; ++i) {
    const OwnedHandle look = OpenToLook(wide, 0);
    if (look.open()) {
      Describe(Handle(look.get()), target);
      // The file itself, past every link; a device keeps the path it was opened by.
      if (GetFileType(Handle(look.get())) == FILE_TYPE_DISK) {
        if (std::optional<std::wstring> final = FinalPath(Handle(look.get()))) wide = *final;
      }
      path = WideToUtf8(wide);
      return 0;
    }
    const DWORD error = GetLastError();
    if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND) return error;
    // Nothing there as Windows follows it: a link to a missing file names that file.
    std::optional<std::wstring> link = LinkTarget(wide);
    if (!link) {
      target.presence = error == ERROR_PATH_NOT_FOUND ? OutputTarget::Presence::kNoDirectory
                                                      : OutputTarget::Presence::kAbsent;
      path = WideToUtf8(wide);
      return 0;
    }
    wide = *link;
  }
  return ERROR_CANT_RESOLVE_FILENAME;
}

SystemError OutputHost::OpenStraight(const std::string& path, OwnedHandle& file) {
  file =
      Opened(CreateFileW(WidePath(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                         nullptr, OPEN_EXISTING, 0, nullptr));
  return file.open() ? 0 : LastError();
}

// A named pipe whose every instance is taken has no reader to spare, and is not waited for.
bool OutputHost::MeansNoReader(SystemError error) { return error == ERROR_PIPE_BUSY; }

SystemError OutputHost::CreateTemporaryBeside(const std::string& path, std::uint32_t kept,
                                              OwnedHandle& file, std::string& temporary) {
  static bool handled = false;
  if (!handled) handled = SetConsoleCtrlHandler(OnConsoleEvent, TRUE) != 0;
  const std::wstring directory = DirectoryOf(WidePath(path));
  const DWORD attributes = kept != 0 ? kept : FILE_ATTRIBUTE_NORMAL;
  // Every name tried has the same length: one entry of the handler's list serves them all.
  Temporary* entry = nullptr;
  for (unsigned attempt = 0;; ++attempt) {
    const DWORD number = (GetCurrentProcessId() + attempt) & 0xFFFF;
    char digits[4];
    std::wstring name = directory + L"~kx";
    name.append(digits, PutHex(digits, number, 4));
    name += L".tmp";
    if (name.size() > kLongestTemporary) return ERROR_FILENAME_EXCED_RANGE;
    if (entry == nullptr) {
      entry = new Temporary{new wchar_t[name.size() + 1](), gTemporaries.load()};
      gTemporaries.store(entry);
    }
    std::copy(name.begin() + 1, name.end(), entry->name + 1);
    entry->name[name.size()] = L'\0';
    entry->name[0] = name[0];  // the name whole before the handler can see it
    // Shared for deletion, so that the control handler can remove it while it is open.
    file = Opened(CreateFileW(name.c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                              attributes, nullptr));
    if (file.open()) {
      temporary = WideToUtf8(name);
      return 0;
    }
    entry->name[0] = L'\0';
    if (GetLastError() != ERROR_FILE_EXISTS || attempt > 100) return LastError();
  }
}

SystemError OutputHost::WriteOut(const OwnedHandle& file, std::string_view bytes) {
  return WriteAll(Handle(file.get()), bytes) == bytes.size() ? 0 : LastError();
}

SystemError OutputHost::FlushToDisk(const OwnedHandle& file) {
  return FlushFileBuffers(Handle(file.get())) ? 0 : LastError();
}

SystemError OutputHost::RenameOver(const std::string& temporary, const std::string& path) {
  if (!MoveFileExW(WidePath(temporary).c_str(), WidePath(path).c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return LastError();
  }
  ForgetTemporary(temporary);
  return 0;
}

void OutputHost::RemoveTemporary(const std::string& temporary) {
  ForgetTemporary(temporary);
  DeleteFileW(WidePath(temporary).c_str());
}

SystemError WriteStandardOutput(std::string_view bytes) {
  const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  if (output == nullptr || output == INVALID_HANDLE_VALUE) return ERROR_INVALID_HANDLE;
  return WriteAll(output, bytes) == bytes.size() ? 0 : LastError();
}

// WriteFile holds nothing back: every failure was reported by the write itself.
SystemError CloseStandardOutput() { return 0; }

void IgnoreFileSizeSignal() {}

}  // namespace kavronel::platform
