// The text screen: a grid of Columns() by Rows() cells, rows counted 1..R and columns 0..W-1.
// Drawing calls may be gathered; Flush() hands them to the display in one piece.
#pragma once

#include <string_view>

namespace kavronel::platform {

struct ScreenPosition {
  int row = 1;
  int column = 0;
  friend bool operator==(const ScreenPosition&, const ScreenPosition&) = default;
};

class Video {
 public:
  virtual ~Video() = default;

  virtual int Columns() const = 0;
  virtual int Rows() const = 0;
  // Where the screen cursor stands; before any SetCursor, where the program found it.
  virtual ScreenPosition Cursor() const = 0;

  virtual void Clear() = 0;  // every cell of rows 1..R becomes a space
  // Draws bytes as characters from (row, column) on; the run never passes the last column.
  virtual void Put(int row, int column, std::string_view bytes) = 0;
  virtual void ScrollTextArea() = 0;  // rows 1..R-1 move up one, row R-1 becomes blank
  virtual void SetCursor(ScreenPosition position) = 0;
  virtual void HideCursor() = 0;
  virtual void ShowCursor() = 0;  // in the shape found at start, or the normal shape
  virtual void Bell() = 0;
  virtual void Flush() = 0;
  // Hands the terminal back as it was found (scroll region, cursor), the cursor moved on to the
  // start of the next line when it stands inside one; after the run's last draw.
  virtual void Release() = 0;
};

}  // namespace kavronel::platform
