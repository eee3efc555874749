// Everything the program sends to standard output, gathered in memory and handed to the host in
// one write at the flush points (platform/flush_point.h): the stream output when standard output
// is redirected, the drawing of the screen when it is the terminal.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <memory>
#include <string_view>

#include "platform/flush_point.h"

namespace kavronel::platform {

class ConsoleOutput final : public GatheredOutput {
 public:
  // fd is standard output; it is only written to, never closed.
  explicit ConsoleOutput(int fd);
  ~ConsoleOutput();
  ConsoleOutput(const ConsoleOutput&) = delete;
  ConsoleOutput& operator=(const ConsoleOutput&) = delete;

  int Descriptor() const { return fd_; }
  bool Terminal() const { return terminal_; }
  void AttachScreen(RefreshedScreen* screen) override { screen_ = screen; }

  void Append(std::string_view bytes);
  // One print is complete: up to here the bytes may go out on a signal. With 64 KiB pending, a
  // file is given whole blocks of 64 KiB now, anything else all of them.
  void EndPrint();
  // The screen drawn in, then every byte gathered goes out.
  void Flush() override;

  // Whether writes to a descriptor of that status reach where standard output goes: the same
  // file (device and inode), or a terminal when standard output is one.
  bool SameDestination(const struct stat& status, bool terminal) const;

  // For the handler of a signal that ends or stops the process: writes what was gathered up to
  // the end of the last print, so what was printed arrives whole. Async-signal-safe.
  static void FlushForSignal();

 private:
  void WritePending();
  void WriteUpTo(std::size_t end);  // the rest stays pending

  int fd_;
  bool terminal_;
  bool regularFile_;  // writes never wait long: signals may wait for them to finish
  dev_t device_ = 0;
  ino_t inode_ = 0;
  RefreshedScreen* screen_ = nullptr;
  std::unique_ptr<char[]> buffer_;
  std::size_t size_ = 0;
};

}  // namespace kavronel::platform
