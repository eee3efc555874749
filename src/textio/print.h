// Printed output: print zones of 14 columns, the fit test, line ends, and the three ways bytes
// leave the program: drawn on the screen, streamed to redirected standard output, or put into a
// file's buffer.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/console.h"
#include "platform/video.h"
#include "textio/text_files.h"

namespace kavronel::textio {

inline constexpr int kPrintZoneWidth = 14;

enum class Separator { kJoined, kNextZone, kEndOfLine };

// The console, or a file number (any int: numbers outside 1..255 are refused when printing).
class Channel {
 public:
  static Channel Console() { return Channel(true, 0); }
  static Channel File(int number) { return Channel(false, number); }
  bool IsConsole() const { return console_; }
  int FileNumber() const { return number_; }

 private:
  Channel(bool console, int number) : console_(console), number_(number) {}
  bool console_;
  int number_;
};

class Printer {
 public:
  Printer(platform::Video& video, platform::Console& console, TextFiles& files);
  Printer(const Printer&) = delete;
  Printer& operator=(const Printer&) = delete;

  // Console set-up: W and R and the print position from the screen.
  void SetUpConsole();
  void SetOutputRedirected(bool redirected);

  void PrintItem(Channel channel, std::string_view text, Separator separator);
  void ClearScreen();

  // Bytes that the run frame writes to standard output itself (reports, the key prompt); on the
  // screen they keep the print position in step.
  void WriteThroughSystem(std::string_view bytes);
  bool ScreenUsed() const;
  // Console restore: the cursor shown again at the print position; only when the screen was used.
  void RestoreConsole();

  // ... state: W, R, print position, stream column, output redirected, screen used
};

}  // namespace kavronel::textio
