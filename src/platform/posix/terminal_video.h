// The text screen on a VT/ANSI terminal. The program's own grid of cells is the truth; the
// terminal is brought to it at the flush points of the console's output and after every 64 KiB of
// printed text, with cursor positioning, a scroll region over the text area (rows 1..R-1, so row
// R never scrolls) and the code page 437 glyph of each byte in UTF-8. It never switches to the
// alternate screen and never sets colours, so what it drew stays after the run in the terminal's
// own colours.
#pragma once

#include <termios.h>

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/posix/console_output.h"
#include "platform/screen_grid.h"
#include "platform/video.h"

namespace kavronel::platform {

class TerminalVideo final : public Video, private RefreshedScreen {
 public:
  // output goes to the terminal drawn on; inputFd, when it is a terminal, stops echoing typed keys
  // while the screen is in use.
  TerminalVideo(ConsoleOutput& output, int inputFd);
  ~TerminalVideo() override;
  TerminalVideo(const TerminalVideo&) = delete;
  TerminalVideo& operator=(const TerminalVideo&) = delete;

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

  // The byte in a cell of the program's grid.
  std::uint8_t Cell(int row, int column) const { return grid_.Cell(row, column); }
  // For tests: the terminal brought to the grid after every change, as a terminal drawn change by
  // change would be, to compare the refreshed screen with.
  void RefreshEveryChange() { everyChange_ = true; }

 private:
  // The VT sequences a refresh asks for, added to the console's output.
  class Painter final : public ScreenPainter {
   public:
    Painter(ConsoleOutput& output, int columns, int rows)
        : output_(output), columns_(columns), rows_(rows) {}
    void Clear() override;
    void ScrollTextArea(int lines) override;
    void Draw(int row, int column, std::string_view cells) override;
    void EraseRest(int row, int column) override;
    void Bell() override;
    void PlaceCursor(ScreenPosition position, bool visible) override;
    // Others may have written to the terminal since: the next drawing places itself again.
    void ForgetCursor() { cursor_ = {0, 0}; }
    void SetCursorVisible(bool visible) { cursorVisible_ = visible; }
    void MoveTo(int row, int column);

   private:
    ConsoleOutput& output_;
    int columns_;
    int rows_;
    // Where the terminal's cursor stands after what was sent; row 0 when that is not known
    // (after a character in the last column the terminal waits to wrap).
    ScreenPosition cursor_{0, 0};
    bool cursorVisible_ = true;
  };

  void Take();
  void Changed();
  void Refresh(FlushPoint point) override;
  void BringUpToDate();

  ConsoleOutput& output_;
  int outputFd_;
  int inputFd_;
  ScreenGrid grid_;
  Painter painter_;
  bool taken_ = false;
  bool everyChange_ = false;
  bool settingsSaved_ = false;
  termios savedSettings_{};
  std::size_t printedSinceRefresh_ = 0;
};

}  // namespace kavronel::platform
