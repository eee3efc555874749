// What the program prints to a redirected standard output, gathered in memory and handed to
// WriteFile at the flush points (platform/flush_point.h). On the console itself nothing is held:
// the screen is drawn through the console API, and a flush there only brings it up to its grid.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/flush_point.h"

namespace kavronel::platform {

class ConsoleOutput final : public GatheredOutput {
 public:
  // output is standard output's HANDLE; it is only written to, never closed.
  explicit ConsoleOutput(void* output);
  ~ConsoleOutput();
  ConsoleOutput(const ConsoleOutput&) = delete;
  ConsoleOutput& operator=(const ConsoleOutput&) = delete;

  void AttachScreen(RefreshedScreen* screen) override { screen_ = screen; }

  // The bytes of one whole print: held when standard output is redirected, written at once (the
  // screen brought up to date first) when it is the console. 64 KiB held go out now.
  void Print(std::string_view bytes);
  // The screen brought up to date, then every byte held goes out.
  void Flush() override;

  // Whether writes to handle reach where standard output goes: the same file (volume serial and
  // file index, the index alone where a volume is not known), or the console when standard
  // output is the console.
  bool SameDestination(void* handle) const;

  // For the console control handler, on a thread of its own, when the window closes or the
  // session ends: what was held goes out whole.
  static void FlushForClose();

 private:
  void WritePending();

  void* output_;
  bool console_;
  bool identified_ = false;
  std::optional<std::uint32_t> volume_;
  std::uint64_t index_ = 0;
  RefreshedScreen* screen_ = nullptr;
  std::unique_ptr<char[]> buffer_;
  std::size_t size_ = 0;
};

}  // namespace kavronel::platform
