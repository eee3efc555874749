// A screen held in memory: the cells, the cursor and what was asked of the display.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/console/video.h"

namespace kavronel::support {

class FakeVideo : public platform::Video {
 public:
  FakeVideo(int columns = 80, int rows = 25, platform::ScreenPosition start = {1, 0});

  int Columns() const override { return columns_; }
  int Rows() const override { return rows_; }
  platform::ScreenPosition Cursor() const override { return cursor; }

  void Clear() override;
  void Put(int row, int column, std::string_view bytes) override;
  void ScrollTextArea() override;
  void SetCursor(platform::ScreenPosition position) override { cursor = position; }
  void HideCursor() override { cursorVisible = false; }
  void ShowCursor() override { cursorVisible = true; }
  void Bell() override { ++bells; }
  void Flush() override { ++flushes; }
  void Release() override { released = true; }

  // The bytes of a row, 1..R, all W of them.
  std::string Row(int row) const;
  // The row without its trailing spaces.
  std::string TrimmedRow(int row) const;
  // Fills every cell of a row with one byte, to see whether the row moves.
  void FillRow(int row, char byte);

  platform::ScreenPosition cursor;
  bool cursorVisible = true;
  int bells = 0;
  int scrolls = 0;
  int clears = 0;
  int puts = 0;
  int flushes = 0;
  bool released = false;

 private:
  int columns_;
  int rows_;
  std::vector<std::string> rowsText_;  // index 0 is row 1
};

}  // namespace kavronel::support
