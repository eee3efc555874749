// The text screen on a Windows console. The program's own grid of cells is the truth; the
// console window is brought to it at the flush points of the console's output and after every
// 64 KiB of printed text: the text area scrolled with ScrollConsoleScreenBuffer where that is
// shorter, only the cells that differ written with WriteConsoleOutputW as code page 437 glyphs,
// then the cursor placed and shown or hidden. No second screen buffer: what it drew stays after
// the run, in the console's own colours.
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/screen_grid.h"
#include "platform/video.h"
#include "platform/windows/console_calls.h"
#include "platform/windows/console_output.h"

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

class ConsoleVideo final : public Video, private RefreshedScreen {
 public:
  // console is the HANDLE of the console screen buffer that output writes to.
  ConsoleVideo(ConsoleOutput& output, void* console);
  ~ConsoleVideo() override;
  ConsoleVideo(const ConsoleVideo&) = delete;
  ConsoleVideo& operator=(const ConsoleVideo&) = delete;

  int Columns() const override { return grid_.Columns(); }
  int Rows() const override { return grid_.Rows(); }
  ScreenPosition Cursor() const override { return grid_.Cursor(); }

  void Clear() override;
  void Put(int row, int column, std::string_view bytes) override;
  void ScrollTextArea() override;
  void SetCursor(ScreenPosition position) override;
  void HideCursor() override;
  void ShowCursor() override;
  void Bell() override;
  void Flush() override;
  void Release() override;

 private:
  ConsoleVideo(ConsoleOutput& output, void* console, const ConsolePainter::Window& window,
               ScreenPosition cursor);
  void Take();
  void Refresh(FlushPoint point) override;
  void BringUpToDate();

  ConsoleOutput& output_;
  void* console_;
  ConsolePainter::Window window_;
  Win32ConsoleCalls calls_;
  ScreenGrid grid_;
  ConsolePainter painter_;
  bool taken_ = false;
  std::size_t printedSinceRefresh_ = 0;
};

}  // namespace kavronel::platform
