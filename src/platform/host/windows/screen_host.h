// The screen's display on a Windows console window, drawn by the console API: the text area
// scrolled with ScrollConsoleScreenBuffer, the cells that differ written with WriteConsoleOutputW
// as code page 437 glyphs, then the cursor placed and shown or hidden. No second screen buffer:
// what it drew stays after the run, in the console's own colours.
#pragma once

#include <string_view>

#include "platform/console/screen_grid.h"
#include "platform/console/screen_video.h"
#include "platform/host/windows/console_calls.h"

namespace kavronel::platform {

// What a refresh asks of the console, by the console API, inside the window found at the start.
class ConsolePainter final : public ScreenPainter {
 public:
  struct Window {
    short left = 0;  // the window's place in the screen buffer
    short top = 0;
    int columns = 80;
    int rows = 25;
    unsigned short attributes = 0x07;
  };

  ConsolePainter(ConsoleCalls& calls, const Window& window) : calls_(calls), window_(window) {}

  void Clear() override;
  void ScrollTextArea(int lines) override;
  void Draw(int row, int column, std::string_view cells) override;
  void EraseRest(int row, int column) override;
  void Bell() override;
  void PlaceCursor(ScreenPosition position, bool visible) override;

  // The cursor's shape and visibility as found, which showing it again keeps.
  void SetCursorFound(unsigned long size, bool visible) {
    cursorSize_ = size;
    shownVisible_ = visible;
  }
  // True once after a call the console refused: what it shows is no longer known.
  bool TakeLost() {
    const bool lost = lost_;
    lost_ = false;
    return lost;
  }

 private:
  void WriteRun(int row, int column, std::string_view cells);

  ConsoleCalls& calls_;
  Window window_;
  unsigned long cursorSize_ = 25;
  bool shownVisible_ = true;
  bool lost_ = false;
};

// The console window as the screen's display: the painter above on the screen buffer standard
// output writes to, and the cursor's shape put back as found.
class ConsoleScreen final : public ScreenHost {
 public:
  // console is the HANDLE of the console screen buffer that standard output writes to.
  explicit ConsoleScreen(void* console);
  ConsoleScreen(const ConsoleScreen&) = delete;
  ConsoleScreen& operator=(const ConsoleScreen&) = delete;

  DisplayFound Found() override { return {window_.columns, window_.rows, cursor_}; }
  ScreenPainter& Painter() override { return painter_; }
  void Take() override;
  void NoteCursor(ScreenPosition cursor) override;
  bool TakeLost() override { return painter_.TakeLost(); }
  // Each call places itself: another writer changes nothing that the painter counts on.
  void Refreshed() override {}
  // The refresh before it showed the cursor at its place, in the shape found.
  void HandBack(ScreenPosition /*cursor*/) override {}
  void StartNextLine() override;
  void Released() override;

 private:
  ConsoleScreen(void* console, const ConsolePainter::Window& window, ScreenPosition cursor);

  void* console_;
  ConsolePainter::Window window_;
  ScreenPosition cursor_;  // as found
  Win32ConsoleCalls calls_;
  ConsolePainter painter_;
};

}  // namespace kavronel::platform
