#include "platform/console_output.h"

#include <atomic>
#include <cstring>

#include "platform/byte_move.h"

namespace kavronel::platform {
namespace {

// Room for a flush's worth and more than the longest print makes (a text of 32,767 CRs streams
// as twice its length), so a print never has to be cut.
constexpr std::size_t kCapacity = 4 * kFlushBytes;

// Reached from the last-moment flush: the output, how far its buffer holds whole prints, and how
// much of that the last moment has already sent.
static_assert(std::atomic<std::size_t>::is_always_lock_free);
static_assert(std::atomic<const ConsoleOutput*>::is_always_lock_free);
std::atomic<const ConsoleOutput*> gOutput{nullptr};
std::atomic<std::size_t> gCommitted{0};
std::atomic<std::size_t> gSent{0};

}  // namespace

ConsoleOutput::ConsoleOutput(HostHandle output)
    : output_(output), found_(FindOutput(output)), buffer_(new char[kCapacity]) {
  gCommitted = 0;
  gSent = 0;
  gOutput = this;
}

ConsoleOutput::~ConsoleOutput() {
  // Every end of the run flushes; should a way out have missed it, nothing printed is lost.
  screen_ = nullptr;
  WritePending();
  StartHeldWrite(found_.regularFile);
  gOutput = nullptr;
  EndHeldWrite(found_.regularFile);
}

void ConsoleOutput::Print(std::string_view bytes) {
  if (found_.drawnByCalls) {
    Flush();
    WriteOutput(output_, bytes.data(), bytes.size());
    return;
  }
  Append(bytes);
  EndPrint();
}

void ConsoleOutput::Append(std::string_view bytes) {
  if (bytes.size() > kCapacity - size_) {
    WritePending();
    if (bytes.size() > kCapacity) {
      WriteOutput(output_, bytes.data(), bytes.size());
      return;
    }
  }
  MoveBytes(buffer_.get() + size_, bytes.data(), bytes.size());
  size_ += bytes.size();
}

void ConsoleOutput::EndPrint() {
  if (size_ >= kFlushBytes && found_.regularFile && screen_ == nullptr) {
    // A file takes whole blocks, as writes that begin and end inside a page cost its cache more;
    // the rest, up to this print's end, waits for the next block or flush point.
    WriteUpTo(size_ - size_ % kFlushBytes);
    return;
  }
  gCommitted.store(size_, std::memory_order_release);
  if (size_ >= kFlushBytes) Flush();
}

void ConsoleOutput::Flush() {
  if (screen_ != nullptr) screen_->Refresh();
  WritePending();
}

void ConsoleOutput::WritePending() { WriteUpTo(size_); }

// Writes the bytes before end; those after it are the start of what is pending, up to the end of
// the last print. The last moment is held off until they are in place, so that it always sends
// from the end of the last write to the end of the last print.
void ConsoleOutput::WriteUpTo(std::size_t end) {
  StartHeldWrite(found_.regularFile);
  const std::size_t sent = gSent.load(std::memory_order_relaxed);
  if (end > sent) WriteOutput(output_, buffer_.get() + sent, end - sent);
  size_ -= end;
  std::memmove(buffer_.get(), buffer_.get() + end, size_);
  gCommitted.store(size_, std::memory_order_relaxed);
  gSent.store(0, std::memory_order_relaxed);
  EndHeldWrite(found_.regularFile);
}

void ConsoleOutput::FlushWholePrints() {
  if (!EnterLastFlush()) return;
  const ConsoleOutput* output = gOutput.load(std::memory_order_acquire);
  if (output != nullptr) {
    const std::size_t sent = gSent.load(std::memory_order_relaxed);
    const std::size_t committed = gCommitted.load(std::memory_order_acquire);
    if (committed > sent)
      WriteOutput(output->output_, output->buffer_.get() + sent, committed - sent);
    gSent.store(committed, std::memory_order_relaxed);
  }
  LeaveLastFlush();
}

}  // namespace kavronel::platform
