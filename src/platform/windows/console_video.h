// The text screen on a Windows console. The program keeps its own grid of cells and, at each
// flush, brings the console window to it: the text area scrolled with ScrollConsoleScreenBuffer,
// then only the cells that differ written with WriteConsoleOutputW as code page 437 glyphs, and
// the cursor placed and shown or hidden. No second screen buffer: what it drew stays after the
// run, in the console's own colours.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/video.h"

namespace kavronel::platform {

class ConsoleVideo : public Video {
 public:
  explicit ConsoleVideo(void* output);  // a HANDLE to the console screen buffer
  ~ConsoleVideo() override;
  ConsoleVideo(const ConsoleVideo&) = delete;
  ConsoleVideo& operator=(const ConsoleVideo&) = delete;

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

 private:
  // What a cell of the console shows: a byte of the grid, or one of these.
  static constexpr int kUnknown = -1;  // what was there before the run: left alone
  static constexpr int kStale = -2;    // to be written whatever the grid holds

  void Take();
  std::size_t Index(int row, int column) const;
  void ScrollConsole(int count);
  void WriteCells(int row, int first, int last);
  void PlaceCursor();

  void* output_;
  int columns_;
  int rows_;
  short left_ = 0;  // the window's place in the screen buffer
  short top_ = 0;
  unsigned short attributes_ = 0x07;
  std::vector<std::uint8_t> cells_;
  std::vector<int> shown_;
  int pendingScrolls_ = 0;
  int pendingBells_ = 0;
  ScreenPosition cursor_;
  bool cursorVisible_ = true;
  bool shownVisible_ = true;
  unsigned long cursorSize_ = 25;  // the cursor's shape as found
  bool taken_ = false;
};

}  // namespace kavronel::platform
