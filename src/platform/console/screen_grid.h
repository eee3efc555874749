// The text screen as a grid of cells, the truth of what the program drew, kept beside what the
// display shows. A refresh brings the display to the grid by the least it can: a clear, a scroll
// of the text area where that saves drawing, the runs of cells that differ, then the cursor. It
// knows nothing of how a display is driven; a host's painter does that part.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/console/video.h"

namespace kavronel::platform {

// What a refresh asks of the display. Rows count 1..R, columns 0..W-1.
class ScreenPainter {
 public:
  virtual void Clear() = 0;                    // every cell a space
  virtual void ScrollTextArea(int lines) = 0;  // rows 1..R-1 up by lines, blank rows below
  virtual void Draw(int row, int column, std::string_view cells) = 0;  // never past the row
  virtual void EraseRest(int row, int column) = 0;  // spaces from column to the row's end
  virtual void Bell() = 0;
  virtual void PlaceCursor(ScreenPosition position, bool visible) = 0;

 protected:
  ~ScreenPainter() = default;
};

class ScreenGrid {
 public:
  ScreenGrid(int columns, int rows);

  int Columns() const { return columns_; }
  int Rows() const { return rows_; }
  std::uint8_t Cell(int row, int column) const { return cells_[Index(row, column)]; }

  void Clear();
  void Put(int row, int column, std::string_view bytes);  // cut at the row's end
  void ScrollTextArea();
  void SetCursor(ScreenPosition position) { cursor_ = position; }
  ScreenPosition Cursor() const { return cursor_; }
  void SetCursorVisible(bool visible) { cursorVisible_ = visible; }
  bool CursorVisible() const { return cursorVisible_; }
  void Bell() { ++bells_; }

  // The display shows nothing known: the next refresh draws the whole grid.
  void ForgetShown() { repaint_ = true; }
  void Refresh(ScreenPainter& painter);

 private:
  std::size_t Index(int row, int column) const {
    return static_cast<std::size_t>((row - 1) * columns_ + column);
  }
  // The cells that would be drawn to bring display row shownRow to grid row row.
  int Difference(int row, int shownRow) const;
  void DrawRow(ScreenPainter& painter, int row);

  int columns_;
  int rows_;
  std::vector<std::uint8_t> cells_;
  std::vector<std::uint8_t> shown_;
  ScreenPosition cursor_;
  bool cursorVisible_ = true;
  bool clearPending_ = false;
  bool repaint_ = false;
  int scrollsPending_ = 0;  // since the last refresh, after the last clear
  int bells_ = 0;
};

}  // namespace kavronel::platform
