// The text screen on a VT/ANSI terminal. The program keeps its own grid of cells and tells the
// terminal about every change with cursor positioning, a scroll region over the text area (rows
// 1..R-1, so row R never scrolls) and the code page 437 glyph of each byte in UTF-8. It never
// switches to the alternate screen and never sets colours, so what it drew stays after the run in
// the terminal's own colours.
#pragma once

#include <termios.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/video.h"

namespace kavronel::platform {

class TerminalVideo final : public Video {
 public:
  // outputFd is the terminal drawn on; inputFd, when it is a terminal, stops echoing typed keys
  // while the screen is in use.
  TerminalVideo(int outputFd, int inputFd);
  ~TerminalVideo() override;
  TerminalVideo(const TerminalVideo&) = delete;
  TerminalVideo& operator=(const TerminalVideo&) = delete;

  int Columns() const override { return columns_; }
  int Rows() const override { return rows_; }
  ScreenPosition Cursor() const override { return cursor_; }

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
  std::uint8_t Cell(int row, int column) const;

 private:
  void Take();
  void MoveTo(int row, int column);
  // The sequences that draw every cell of the grid and the cursor's visibility.
  std::string Repaint() const;
  std::uint8_t& CellAt(int row, int column);

  int outputFd_;
  int inputFd_;
  int columns_;
  int rows_;
  std::vector<std::uint8_t> cells_;
  ScreenPosition cursor_;
  bool cursorVisible_ = true;
  bool taken_ = false;
  bool settingsSaved_ = false;
  termios savedSettings_{};
  // Where the terminal's cursor stands after what was sent; row 0 when that is not known (after
  // a character in the last column the terminal waits to wrap).
  ScreenPosition terminalCursor_{0, 0};
  std::string pending_;  // sequences gathered until Flush
};

}  // namespace kavronel::platform
