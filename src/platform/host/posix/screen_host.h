// The screen's display on a VT/ANSI terminal: cursor positioning, a scroll region over the text
// area (rows 1..R-1, so row R never scrolls) and the code page 437 glyph of each byte in UTF-8,
// all added to the console's output. It never switches to the alternate screen and never sets
// colours, so what it drew stays after the run in the terminal's own colours. While the screen is
// in use, a terminal on standard input does not echo typed keys.
#pragma once

#include <termios.h>

#include <string_view>

#include "platform/console/console_output.h"
#include "platform/console/screen_grid.h"
#include "platform/console/screen_video.h"

namespace kavronel::platform {

class TerminalScreen final : public ScreenHost {
 public:
  // output goes to the terminal drawn on; inputFd, when it is a terminal, stops echoing typed keys
  // while the screen is in use.
  TerminalScreen(HostConsoleOutput& output, int inputFd);
  TerminalScreen(const TerminalScreen&) = delete;
  TerminalScreen& operator=(const TerminalScreen&) = delete;

  DisplayFound Found() override;
  ScreenPainter& Painter() override { return painter_; }
  void Take() override;
  void NoteCursor(ScreenPosition cursor) override;
  bool TakeLost() override;
  void Refreshed() override { painter_.ForgetCursor(); }
  void HandBack(ScreenPosition cursor) override;
  void StartNextLine() override;
  void Released() override;

 private:
  // The VT sequences a refresh asks for, added to the console's output.
  class VtPainter final : public ScreenPainter {
   public:
    VtPainter(HostConsoleOutput& output, int columns, int rows)
        : output_(output), columns_(columns), rows_(rows) {}
    void Clear() override;                    // ED, the whole screen
    void ScrollTextArea(int lines) override;  // IND at the text area's last row
    void Draw(int row, int column, std::string_view cells) override;   // UTF-8 glyphs
    void EraseRest(int row, int column) override;                      // EL
    void Bell() override;                                              // BEL
    void PlaceCursor(ScreenPosition position, bool visible) override;  // CUP, DECTCEM
    // Others may have written to the terminal since: the next drawing places itself again.
    void ForgetCursor() { cursor_ = {0, 0}; }
    void SetCursorVisible(bool visible) { cursorVisible_ = visible; }
    void MoveTo(int row, int column);

   private:
    HostConsoleOutput& output_;
    int columns_;
    int rows_;
    // Where the terminal's cursor stands after what was sent; row 0 when that is not known
    // (after a character in the last column the terminal waits to wrap).
    ScreenPosition cursor_{0, 0};
    bool cursorVisible_ = true;
  };

  HostConsoleOutput& output_;
  int outputFd_;
  int inputFd_;
  DisplayFound found_;
  VtPainter painter_;
  bool settingsSaved_ = false;
  termios savedSettings_{};
};

}  // namespace kavronel::platform
