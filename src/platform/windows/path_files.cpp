#include "platform/path_files.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/windows/file_information.h"
#include "platform/windows/write_all.h"

namespace kavronel::platform {
namespace {

// The temporary file the console control handler removes, on a thread of its own; cleared by
// its first byte, never freed, so that the handler can read it at any moment.
char gTemporary[32768];

BOOL WINAPI OnConsoleEvent(DWORD) {
  if (gTemporary[0] != '\0') DeleteFileA(gTemporary);
  return FALSE;  // the default handling then ends the run
}

HANDLE Handle(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

HostError LastError() {
  const DWORD error = GetLastError();
  return error != 0 ? error : ERROR_HANDLE_DISK_FULL;
}

std::string DirectoryOf(const std::string& path) {
  const std::size_t separator = path.find_last_of("\\/:");
  if (separator == std::string::npos) return "";
  return path.substr(0, separator + 1);
}

}  // namespace

std::string HostErrorText(HostError error) {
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

InputFile::~InputFile() {
  if (data_ != nullptr) UnmapViewOfFile(data_);
  if (mapping_ != nullptr) CloseHandle(mapping_);
  if (handle_ != -1) CloseHandle(Handle(handle_));
}

HostError InputFile::Open(const std::string& path) {
  // Backup semantics open a directory too, so that it is told by its kind; a pipe is opened only
  // when an instance is free, never waited for.
  const HANDLE handle = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return LastError();
  handle_ = reinterpret_cast<std::intptr_t>(handle);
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
HostError InputFile::Map(const std::string&) {
  if (size_ == 0) return 0;
  mapping_ = CreateFileMappingA(Handle(handle_), nullptr, PAGE_READONLY, 0, 0, nullptr);
  if (mapping_ == nullptr) return LastError();
  data_ = static_cast<const std::uint8_t*>(MapViewOfFile(mapping_, FILE_MAP_READ, 0, 0, 0));
  return data_ == nullptr ? LastError() : 0;
}

OutputFile::~OutputFile() { Discard(); }

void OutputFile::Discard() {
  if (handle_ != -1) CloseHandle(Handle(handle_));
  handle_ = -1;
  if (temporary_.empty()) return;
  gTemporary[0] = '\0';
  DeleteFileA(temporary_.c_str());
  temporary_.clear();
}

HostError OutputFile::Open(const std::string& path, const FileIdentity& input,
                           OutputRefusal& refusal) {
  refusal = OutputRefusal::kNone;
  target_ = path;
  const HANDLE probe = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                   OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (probe != INVALID_HANDLE_VALUE) {
    BY_HANDLE_FILE_INFORMATION information{};
    const bool known =
        GetFileType(probe) == FILE_TYPE_DISK && GetFileInformationByHandle(probe, &information);
    const FileKind kind = KindOf(probe, known ? &information : nullptr);
    CloseHandle(probe);
    if (known && IdentityOf(information) == input)
      refusal = OutputRefusal::kInput;
    else if (kind == FileKind::kDirectory)
      refusal = OutputRefusal::kDirectory;
    else if (known && (information.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0)
      refusal = OutputRefusal::kReadOnly;
    if (refusal != OutputRefusal::kNone) return 0;
    if (kind != FileKind::kRegular) {
      const HANDLE handle =
          CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                      OPEN_EXISTING, 0, nullptr);
      if (handle == INVALID_HANDLE_VALUE) return LastError();
      handle_ = reinterpret_cast<std::intptr_t>(handle);
      return 0;
    }
  } else if (GetLastError() != ERROR_FILE_NOT_FOUND && GetLastError() != ERROR_PATH_NOT_FOUND) {
    return LastError();
  }

  replacing_ = true;
  static bool handled = false;
  if (!handled) handled = SetConsoleCtrlHandler(OnConsoleEvent, TRUE) != 0;
  const std::string directory = DirectoryOf(path);
  for (unsigned attempt = 0;; ++attempt) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    const DWORD number = (GetCurrentProcessId() + attempt) & 0xFFFF;
    std::string temporary = directory + "~kx";
    for (int shift = 12; shift >= 0; shift -= 4) temporary += kDigits[(number >> shift) & 0xF];
    temporary += ".tmp";
    if (temporary.size() >= sizeof gTemporary) return ERROR_FILENAME_EXCED_RANGE;
    std::copy(temporary.begin(), temporary.end(), gTemporary);
    gTemporary[temporary.size()] = '\0';
    // Shared for deletion, so that the control handler can remove it while it is open.
    const HANDLE handle = CreateFileA(temporary.c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr,
                                      CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
      handle_ = reinterpret_cast<std::intptr_t>(handle);
      temporary_ = temporary;
      return 0;
    }
    gTemporary[0] = '\0';
    if (GetLastError() != ERROR_FILE_EXISTS || attempt > 100) return LastError();
  }
}

HostError OutputFile::Write(std::string_view bytes) {
  return WriteAll(Handle(handle_), bytes) == bytes.size() ? 0 : LastError();
}

HostError OutputFile::Finish() {
  if (replacing_ && !FlushFileBuffers(Handle(handle_))) return LastError();
  const HANDLE handle = Handle(handle_);
  handle_ = -1;
  if (!CloseHandle(handle)) return LastError();
  if (!replacing_) return 0;
  if (!MoveFileExA(temporary_.c_str(), target_.c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return LastError();
  }
  gTemporary[0] = '\0';
  temporary_.clear();
  return 0;
}

HostError WriteStandardOutput(std::string_view bytes) {
  const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  if (output == nullptr || output == INVALID_HANDLE_VALUE) return ERROR_INVALID_HANDLE;
  return WriteAll(output, bytes) == bytes.size() ? 0 : LastError();
}

// WriteFile holds nothing back: every failure was reported by the write itself.
HostError CloseStandardOutput() { return 0; }

void IgnoreFileSizeSignal() {}

}  // namespace kavronel::platform
