// Everything the program sends to standard output, gathered in memory and handed to the host in
// one write at the flush points (platform/flush_point.h): the stream output when standard output
// is redirected, the drawing of the screen when it is a terminal. On a console that the console
// API draws (Windows) nothing is held: a print there first brings the screen up to its grid.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

#include "platform/flush_point.h"
#include "platform/host_files.h"
#include "platform/standard_output.h"

namespace kavronel::platform {

class ConsoleOutput final : public GatheredOutput {
 public:
  // output is standard output; it is only written to, never closed.
  explicit ConsoleOutput(HostHandle output);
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
  void WritePending();
  void WriteUpTo(std::size_t end);  // the rest stays pending

  HostHandle output_;
  OutputFound found_;
  RefreshedScreen* screen_ = nullptr;
  std::unique_ptr<char[]> buffer_;
  std::size_t size_ = 0;
};

}  // namespace kavronel::platform
