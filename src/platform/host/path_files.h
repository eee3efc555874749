// Files named by a host path, as kavronel-exports reads and writes them, on either host: opened
// without waiting, known by their kind and identity, and read in place (a listing file is
// replaced whole or not at all by output_file.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "platform/dos/dos.h"
#include "platform/host/file_kind.h"
#include "platform/host/host_handle.h"
#include "platform/host/system_error.h"

namespace kavronel::platform {

// Closes an open file of the host's (a descriptor, or a HANDLE on Windows).
SystemError CloseHostHandle(HostHandle handle);

// An open file of the host's, closed when it goes.
class OwnedHandle {
 public:
  static constexpr HostHandle kNone = -1;  // as no descriptor and INVALID_HANDLE_VALUE

  OwnedHandle() = default;
  explicit OwnedHandle(HostHandle handle) : handle_(handle) {}
  ~OwnedHandle() {
    if (open()) CloseHostHandle(handle_);
  }
  OwnedHandle(OwnedHandle&& other) noexcept : handle_(std::exchange(other.handle_, kNone)) {}
  OwnedHandle& operator=(OwnedHandle&& other) noexcept {
    std::swap(handle_, other.handle_);
    return *this;
  }

  bool open() const { return handle_ != kNone; }
  HostHandle get() const { return handle_; }
  // Closed now, telling whether the close itself failed (a late write error shows there).
  SystemError Close() { return CloseHostHandle(std::exchange(handle_, kNone)); }

 private:
  HostHandle handle_ = kNone;
};

// A file opened for reading, never waiting (a FIFO without a writer is opened, not waited on),
// and then read in place through a mapping of the whole file.
class InputFile {
 public:
  InputFile() = default;
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  SystemError Open(const std::string& path);
  FileKind kind() const { return kind_; }
  std::uint64_t size() const { return size_; }
  const FileIdentity& identity() const { return identity_; }

  // Maps a regular file. A file that shrinks while it is mapped ends the run: shrinkLine goes to
  // standard error, a pending replacement's temporary file is removed, and the status is 1.
  SystemError Map(const std::string& shrinkLine);
  std::span<const std::uint8_t> bytes() const { return {data_, data_ == nullptr ? 0 : size_}; }

 private:
  OwnedHandle file_;
  void* mapping_ = nullptr;  // the mapping as the host knows it (a handle on Windows)
  const std::uint8_t* data_ = nullptr;
  FileKind kind_ = FileKind::kRegular;
  std::uint64_t size_ = 0;
  FileIdentity identity_;
};

// Every byte to standard output as it is, waiting while a non-blocking one cannot take more.
SystemError WriteStandardOutput(std::string_view bytes);
// Whether standard output took its bytes to the end (a close that fails is a failed write).
SystemError CloseStandardOutput();

// A file-size limit is a failed write, not a signal that ends the run.
void IgnoreFileSizeSignal();

}  // namespace kavronel::platform
