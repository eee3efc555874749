// Everything the program sends to standard output, gathered in memory and handed to the host in
// one write at the flush points (platform/console/flush_point.h): the stream output when standard
// output is redirected, the drawing of the screen when it is a terminal. On a console that the
// console API draws (Windows) nothing is held: a print there first brings the screen up to its
// grid.
//
// The host (standard_output.h) is a template parameter, as for DosFiles, so that a print makes
// no virtual call; the product's HostConsoleOutput is made once, in console_output.cpp.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>

#include "platform/console/flush_point.h"
#include "platform/host/host_files.h"
#include "platform/host/standard_output.h"
#include "platform/shared/byte_move.h"

namespace kavronel::platform {

template <typename Host>
class ConsoleOutput final : public GatheredOutput {
 public:
  // output is standard output; it is only written to, never closed.
  ConsoleOutput(Host& host, HostHandle output);
  ~ConsoleOutput();
  ConsoleOutput(const ConsoleOutput&) = delete;
  ConsoleOutput& operator=(const ConsoleOutput&) = delete;

  HostHandle Handle() const { return output_; }
  const OutputFound& Found() const { return found_; }
  // A terminal, or the console.
  bool Terminal() const { return found_.terminal; }
  void AttachScreen(RefreshedScreen* screen) override { screen_ = screen; }

  // The bytes of one whole print.
  void Print(std::string_view bytes);
  // A print in parts (the drawing of the screen): each part, then the end.
  void Append(std::string_view bytes);
  // One print is complete: up to here the bytes may go out at the last moment. With 64 KiB
  // pending, a file is given whole blocks of 64 KiB now, anything else all of them.
  void EndPrint();
  // The screen drawn in, then every byte gathered goes out.
  void Flush() override;

  // For the host's last moment (a signal that ends or stops the process, the console closing):
  // writes what was gathered up to the end of the last print, so what was printed arrives whole.
  // Async-signal-safe on POSIX.
  static void FlushWholePrints();

 private:
  // Room for a flush's worth and more than the longest print makes (a text of 32,767 CRs
  // streams as twice its length), so a print never has to be cut.
  static constexpr std::size_t kCapacity = 4 * kFlushBytes;

  void WritePending();
  void WriteUpTo(std::size_t end);  // the rest stays pending

  // Reached from the last-moment flush: the output, how far its buffer holds whole prints, and
  // how much of that the last moment has already sent.
  static_assert(std::atomic<std::size_t>::is_always_lock_free);
  static_assert(std::atomic<const ConsoleOutput*>::is_always_lock_free);
  static inline std::atomic<const ConsoleOutput*> current_{nullptr};
  static inline std::atomic<std::size_t> committed_{0};
  static inline std::atomic<std::size_t> sent_{0};

  Host& host_;
  HostHandle output_;
  OutputFound found_;
  RefreshedScreen* screen_ = nullptr;
  std::unique_ptr<char[]> buffer_;
  std::size_t size_ = 0;
};

template <typename Host>
ConsoleOutput<Host>::ConsoleOutput(Host& host, HostHandle output)
    : host_(host), output_(output), found_(host.FindOutput(output)), buffer_(new char[kCapacity]) {
  committed_ = 0;
  sent_ = 0;
  current_ = this;
}

template <typename Host>
ConsoleOutput<Host>::~ConsoleOutput() {
  // Every end of the run flushes; should a way out have missed it, nothing printed is lost.
  screen_ = nullptr;
  WritePending();
  Host::StartHeldWrite(found_.regularFile);
  current_ = nullptr;
  Host::EndHeldWrite(found_.regularFile);
}

template <typename Host>
void ConsoleOutput<Host>::Print(std::string_view bytes) {
  if (found_.drawnByCalls) {
    Flush();
    host_.WriteOutput(output_, bytes.data(), bytes.size());
    return;
  }
  Append(bytes);
  EndPrint();
}

template <typename Host>
void ConsoleOutput<Host>::Append(std::string_view bytes) {
  if (bytes.size() > kCapacity - size_) {
    WritePending();
    if (bytes.size() > kCapacity) {
      host_.WriteOutput(output_, bytes.data(), bytes.size());
      return;
    }
  }
  MoveBytes(buffer_.get() + size_, bytes.data(), bytes.size());
  size_ += bytes.size();
}

template <typename Host>
void ConsoleOutput<Host>::EndPrint() {
  if (size_ >= kFlushBytes && found_.regularFile && screen_ == nullptr) {
    // A file takes whole blocks, as writes that begin and end inside a page cost its cache more;
    // the rest, up to this print's end, waits for the next block or flush point.
    WriteUpTo(size_ - size_ % kFlushBytes);
    return;
  }
  committed_.store(size_, std::memory_order_release);
  if (size_ >= kFlushBytes) Flush();
}

template <typename Host>
void ConsoleOutput<Host>::Flush() {
  if (screen_ != nullptr) screen_->Refresh();
  WritePending();
}

template <typename Host>
void ConsoleOutput<Host>::WritePending() {
  WriteUpTo(size_);
}

// Writes the bytes before end; those after it are the start of what is pending, up to the end of
// the last print. The last moment is held off until they are in place, so that it always sends
// from the end of the last write to the end of the last print.
template <typename Host>
void ConsoleOutput<Host>::WriteUpTo(std::size_t end) {
  Host::StartHeldWrite(found_.regularFile);
  const std::size_t sent = sent_.load(std::memory_order_relaxed);
  if (end > sent) host_.WriteOutput(output_, buffer_.get() + sent, end - sent);
  size_ -= end;
  std::memmove(buffer_.get(), buffer_.get() + end, size_);
  committed_.store(size_, std::memory_order_relaxed);
  sent_.store(0, std::memory_order_relaxed);
  Host::EndHeldWrite(found_.regularFile);
}

template <typename Host>
void ConsoleOutput<Host>::FlushWholePrints() {
  if (!Host::EnterLastFlush()) return;
  const ConsoleOutput* output = current_.load(std::memory_order_acquire);
  if (output != nullptr) {
    const std::size_t sent = sent_.load(std::memory_order_relaxed);
    const std::size_t committed = committed_.load(std::memory_order_acquire);
    if (committed > sent) {
      output->host_.WriteOutput(output->output_, output->buffer_.get() + sent, committed - sent);
    }
    sent_.store(committed, std::memory_order_relaxed);
  }
  Host::LeaveLastFlush();
}

extern template class ConsoleOutput<StandardOutput>;

// The console's gathered output over the host's own standard output.
using HostConsoleOutput = ConsoleOutput<StandardOutput>;

}  // namespace kavronel::platform
