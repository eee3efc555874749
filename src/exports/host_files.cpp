/*
 * Reads a whole file into memory, and writes bytes to standard output or to a named file, handing
 * back system faults as text. A named file is written in full to a new file beside it, flushed and
 * closed, and only then moved over the target, so that a failed write leaves the old contents in
 * place. Each platform's WriteAll carries on after partial writes and leaves the system's error
 * code for its caller to put in words.
 */
#include "exports/host_files.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace kavronel::exports {
namespace {

// More than any PE image can be: its offsets and sizes are 32-bit.
constexpr std::uint64_t kLargestFile = std::uint64_t{1} << 32;

std::string Because(int error) { return std::strerror(error); }

#ifdef _WIN32

std::string SystemMessage(DWORD error) {
  char* text = nullptr;
  // The system allocates the buffer and stores its address in text, hence the cast; LocalFree must
  // release it. On failure text stays null, which LocalFree accepts.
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

bool WriteAll(HANDLE handle, std::string_view bytes) {
  while (!bytes.empty()) {
    // At most 1 MiB a call, so the cast to DWORD cannot truncate: 2.5 MiB goes out as 1, 1 and
    // 0.5.
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1 << 20));
    DWORD written = 0;
    if (!WriteFile(handle, bytes.data(), chunk, &written, nullptr) || written == 0) return false;
    bytes.remove_prefix(written);
  }
  return true;
}

#else

bool WriteAll(int descriptor, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(descriptor, bytes.data(), bytes.size());
    // A signal came before any byte was written, so the same bytes are tried again.
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      // A write of nothing sets no errno, so one is supplied for the caller's message.
      if (written == 0) errno = ENOSPC;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

#endif

}  // namespace

FileBytes ReadWholeFile(const std::string& path) {
  FileBytes file;
  std::FILE* stream = std::fopen(path.c_str(), "rb");
  if (stream == nullptr) {
    file.fault = "cannot open: " + Because(errno);
    return file;
  }
  std::vector<std::uint8_t> chunk(1 << 16);
  for (;;) {
    const std::size_t count = std::fread(chunk.data(), 1, chunk.size(), stream);
    file.bytes.insert(file.bytes.end(), chunk.begin(), chunk.begin() + static_cast<long>(count));
    // Checked after each chunk, so an endless stream stops at most 64 KiB past the limit.
    if (file.bytes.size() > kLargestFile) {
      file.fault = "larger than a PE file can be";
      break;
    }
    // A short count means the end or an error; a file of exactly 64 KiB takes a second, empty
    // read.
    if (count < chunk.size()) {
      if (std::ferror(stream)) file.fault = "cannot read: " + Because(errno);
      break;
    }
  }
  std::fclose(stream);
  if (file.fault) file.bytes.clear();
  return file;
}

#ifdef _WIN32

std::optional<std::string> WriteStandardOutput(std::string_view bytes) {
  HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  if (output == nullptr || output == INVALID_HANDLE_VALUE || !WriteAll(output, bytes)) {
    return "cannot write standard output: " + SystemMessage(GetLastError());
  }
  return std::nullopt;
}

std::optional<std::string> WriteWholeFile(const std::string& path, std::string_view bytes) {
  std::string temporary;
  HANDLE handle = INVALID_HANDLE_VALUE;
  // CREATE_NEW refuses a name already in use, so the next number is tried, up to 101.
  for (unsigned attempt = 0; handle == INVALID_HANDLE_VALUE; ++attempt) {
    temporary =
        path + ".tmp" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(attempt);
    handle = CreateFileA(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE && (GetLastError() != ERROR_FILE_EXISTS || attempt > 100)) {
      return "cannot create a file beside " + path + ": " + SystemMessage(GetLastError());
    }
  }
  bool done = WriteAll(handle, bytes) && FlushFileBuffers(handle);
  DWORD error = done ? 0 : GetLastError();
  // The error is saved first, since closing may replace it. The handle shares nothing, so it must
  // be closed before the move.
  if (!CloseHandle(handle) && done) {
    done = false;
    error = GetLastError();
  }
  if (done && !MoveFileExA(temporary.c_str(), path.c_str(),
                           MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    done = false;
    error = GetLastError();
  }
  if (done) return std::nullopt;
  DeleteFileA(temporary.c_str());
  return "cannot write " + path + ": " + SystemMessage(error);
}

#else

std::optional<std::string> WriteStandardOutput(std::string_view bytes) {
  if (!WriteAll(STDOUT_FILENO, bytes)) return "cannot write standard output: " + Because(errno);
  return std::nullopt;
}

std::optional<std::string> WriteWholeFile(const std::string& path, std::string_view bytes) {
  // mkstemp overwrites the six X's in place.
  std::string temporary = path + ".XXXXXX";
  const int descriptor = mkstemp(temporary.data());
  if (descriptor < 0) return "cannot create a file beside " + path + ": " + Because(errno);
  // mkstemp makes the file for its owner alone; the listing gets a new file's usual mode.
  const mode_t mask = umask(0);
  umask(mask);
  // With a mask of 022 the mode becomes 0644. The data are synced before the rename lets them
  // replace the old file.
  bool done = fchmod(descriptor, 0666 & ~mask) == 0 && WriteAll(descriptor, bytes) &&
              fsync(descriptor) == 0;
  int error = errno;
  if (close(descriptor) != 0 && done) {
    done = false;
    error = errno;
  }
  if (done && rename(temporary.c_str(), path.c_str()) != 0) {
    done = false;
    error = errno;
  }
  if (done) return std::nullopt;
  unlink(temporary.c_str());
  return "cannot write " + path + ": " + Because(error);
}

#endif

}  // namespace kavronel::exports
