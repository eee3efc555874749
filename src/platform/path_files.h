// Files named by a host path, as kavronel-exports reads and writes them, on either host: opened
// without waiting, known by their kind and identity, read in place, and a listing file replaced
// whole or not at all.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "platform/dos.h"
#include "platform/file_kind.h"
#include "platform/host_error.h"

namespace kavronel::platform {

// Closes an open file of the host's (a descriptor, or a HANDLE on Windows).
HostError CloseHostFile(std::intptr_t handle);

// An open file of the host's, closed when it goes.
class HostFile {
 public:
  static constexpr std::intptr_t kNone = -1;  // as no descriptor and INVALID_HANDLE_VALUE

  HostFile() = default;
  explicit HostFile(std::intptr_t handle) : handle_(handle) {}
  ~HostFile() {
    if (open()) CloseHostFile(handle_);
  }
  HostFile(HostFile&& other) noexcept : handle_(std::exchange(other.handle_, kNone)) {}
  HostFile& operator=(HostFile&& other) noexcept {
    std::swap(handle_, other.handle_);
    return *this;
  }

  bool open() const { return handle_ != kNone; }
  std::intptr_t get() const { return handle_; }
  // Closed now, telling whether the close itself failed (a late write error shows there).
  HostError Close() { return CloseHostFile(std::exchange(handle_, kNone)); }

 private:
  std::intptr_t handle_ = kNone;
};

// A file opened for reading, never waiting (a FIFO without a writer is opened, not waited on),
// and then read in place through a mapping of the whole file.
class InputFile {
 public:
  InputFile() = default;
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  HostError Open(const std::string& path);
  FileKind kind() const { return kind_; }
  std::uint64_t size() const { return size_; }
  const FileIdentity& identity() const { return identity_; }

  // Maps a regular file. A file that shrinks while it is mapped ends the run: shrinkLine goes to
  // standard error, a pending replacement's temporary file is removed, and the status is 1.
  HostError Map(const std::string& shrinkLine);
  std::span<const std::uint8_t> bytes() const { return {data_, data_ == nullptr ? 0 : size_}; }

 private:
  HostFile file_;
  void* mapping_ = nullptr;  // the mapping as the host knows it (a handle on Windows)
  const std::uint8_t* data_ = nullptr;
  FileKind kind_ = FileKind::kRegular;
  std::uint64_t size_ = 0;
  FileIdentity identity_;
};

// Why a file cannot take the listing, told in plain words where the host's error would mislead.
enum class OutputRefusal { kNone, kInput, kDirectory, kReadOnly, kNoDirectory, kNoReader };

// Where a listing goes by name. Links are followed to the file they name. A file that is not a
// regular one (a device, a console, a FIFO with a reader) is written straight; a regular file,
// or none, is replaced through a temporary file beside it that is flushed to the disk and then
// renamed over it, keeping its permission bits. The temporary file goes on every failure and
// when the run is ended by SIGINT, SIGTERM, SIGHUP or a console event.
class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // input is the identity of the file being read, which is never the one written.
  HostError Open(const std::string& path, const FileIdentity& input, OutputRefusal& refusal);
  // Whether the file is replaced through a temporary one (after Open, even when that failed).
  bool replacing() const { return replacing_; }
  HostError Write(std::string_view bytes);
  // Flushed, closed, and renamed into place.
  HostError Finish();
  // Finish in two steps, so that several files all reach the disk before any is renamed: the
  // bytes flushed to the disk and the file closed, then the replacement renamed into place.
  HostError FlushAndClose();
  HostError RenameIntoPlace();

 private:
  void Discard();

  HostFile file_;
  bool replacing_ = false;
  std::string target_;
  std::string temporary_;
};

// Every byte to standard output as it is, waiting while a non-blocking one cannot take more.
HostError WriteStandardOutput(std::string_view bytes);
// Whether standard output took its bytes to the end (a close that fails is a failed write).
HostError CloseStandardOutput();

// A file-size limit is a failed write, not a signal that ends the run.
void IgnoreFileSizeSignal();

}  // namespace kavronel::platform
