#include "platform/windows/console_output.h"

#include <windows.h>

#include <cstring>
#include <mutex>
#include <optional>

#include "platform/byte_move.h"
#include "platform/windows/write_all.h"

namespace kavronel::platform {
namespace {

// Room for a flush's worth and more than the longest print makes, so a print is never cut.
constexpr std::size_t kCapacity = 4 * kFlushBytes;

// The control handler runs on a thread of its own: it reaches the held bytes through these, and
// the lock keeps it from meeting a print or a write half done.
std::mutex gLock;
ConsoleOutput* gHeld = nullptr;

// The volume serial is left unknown where the host cannot tell it for standard output (Wine gives
// its inherited handles none), and only the file index is then compared: a match too many costs
// an early flush, never a byte out of order.
bool Identify(HANDLE handle, std::optional<std::uint32_t>& volume, std::uint64_t& index) {
  if (GetFileType(handle) != FILE_TYPE_DISK) return false;
  BY_HANDLE_FILE_INFORMATION information{};
  if (GetFileInformationByHandle(handle, &information)) {
    volume = information.dwVolumeSerialNumber;
    index =
        (static_cast<std::uint64_t>(information.nFileIndexHigh) << 32) | information.nFileIndexLow;
    return true;
  }
  FILE_ID_INFO id{};
  if (!GetFileInformationByHandleEx(handle, FileIdInfo, &id, sizeof id)) return false;
  volume.reset();
  std::memcpy(&index, id.FileId.Identifier, sizeof index);
  return true;
}

bool IsConsole(HANDLE handle) {
  DWORD mode = 0;
  return GetConsoleMode(handle, &mode) != FALSE;
}

}  // namespace

ConsoleOutput::ConsoleOutput(void* output)
    : output_(output), console_(IsConsole(output)), buffer_(new char[kCapacity]) {
  identified_ = !console_ && Identify(output_, volume_, index_);
  const std::lock_guard<std::mutex> lock(gLock);
  gHeld = this;
}

ConsoleOutput::~ConsoleOutput() {
  // Every end of the run flushes; should a way out have missed it, nothing printed is lost.
  screen_ = nullptr;
  const std::lock_guard<std::mutex> lock(gLock);
  WritePending();
  gHeld = nullptr;
}

void ConsoleOutput::Print(std::string_view bytes) {
  if (console_) {
    Flush();
    WriteAll(output_, bytes);
    return;
  }
  const std::lock_guard<std::mutex> lock(gLock);
  if (bytes.size() > kCapacity - size_) {
    WritePending();
    if (bytes.size() > kCapacity) {
      WriteAll(output_, bytes);
      return;
    }
  }
  MoveBytes(buffer_.get() + size_, bytes.data(), bytes.size());
  size_ += bytes.size();
  if (size_ >= kFlushBytes) WritePending();
}

void ConsoleOutput::Flush() {
  if (screen_ != nullptr) screen_->Refresh();
  const std::lock_guard<std::mutex> lock(gLock);
  WritePending();
}

void ConsoleOutput::WritePending() {
  if (size_ > 0) WriteAll(output_, std::string_view(buffer_.get(), size_));
  size_ = 0;
}

bool ConsoleOutput::SameDestination(void* handle) const {
  if (console_) return IsConsole(handle);
  std::optional<std::uint32_t> volume;
  std::uint64_t index = 0;
  return identified_ && Identify(handle, volume, index) && index == index_ &&
         (!volume_ || !volume || *volume == *volume_);
}

void ConsoleOutput::FlushForClose() {
  const std::lock_guard<std::mutex> lock(gLock);
  if (gHeld != nullptr) gHeld->WritePending();
}

}  // namespace kavronel::platform
