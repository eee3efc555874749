// Printed output: print zones of 14 columns, the fit test, line ends, and the three ways bytes
// leave the program: drawn on the screen, streamed to redirected standard output, or put into a
// file's buffer.
#pragma once

#include <string_view>

#include "platform/console/console.h"
#include "platform/console/video.h"
#include "textio/joined_text.h"
#include "textio/output.h"
#include "textio/screen_output.h"
#include "textio/stream_output.h"
#include "textio/text_files.h"

namespace kavronel::textio {

enum class Separator { kJoined, kNextZone, kEndOfLine };

// The console, or a file number (any int: numbers outside 1..255 are refused when printing).
class Channel final {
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

class Printer final : public ConsoleDevice {
 public:
  Printer(platform::Video& video, platform::Console& console, TextFiles& files);
  Printer(const Printer&) = delete;
  Printer& operator=(const Printer&) = delete;

  // Console set-up: W and R and the print position from the screen.
  void SetUpConsole();
  // Also decides where files that are the console go: drawn with the console's text unless
  // standard output is redirected.
  void SetOutputRedirected(bool redirected);
  // The console is a terminal that cannot place its cursor: printed text goes to it as stream
  // output, 80 columns wide, every byte that could control the terminal shown as its glyph.
  void StreamOnTerminal();

  // Raises 52 for a file number that is not open, 54 for one open for input, and the write
  // errors of the file services.
  void PrintItem(Channel channel, std::string_view text, Separator separator);
  void PrintItem(Channel channel, const JoinedText& text, Separator separator);
  void ClearScreen();

  // Bytes that the run frame writes to standard output itself (reports, the key prompt); on the
  // screen they are drawn where printing stopped and keep the print position in step.
  void WriteThroughSystem(std::string_view bytes);
  bool ScreenUsed() const { return screen_.Used(); }
  // Console restore: the cursor shown again at the print position; only when the screen was used.
  void RestoreConsole() { screen_.Restore(); }

  // The bytes of a file that is the console: on the screen they are printed text.
  void WriteDeviceBytes(std::string_view bytes) override;

 private:
  FileRecord& OutputRecord(int number);
  // Printed is a std::string_view or a JoinedText.
  template <class Printed>
  void Print(Channel channel, const Printed& text, Separator separator);

  platform::Console& console_;
  TextFiles& files_;
  ScreenOutput screen_;
  StreamOutput stream_;
  bool outputRedirected_ = false;
  bool streamOnTerminal_ = false;
};

}  // namespace kavronel::textio
