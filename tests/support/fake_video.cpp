/*
 * Keeps the screen as one string per row, each as wide as the screen, and counts the drawing
 * calls. Rows count from 1 and columns from 0, so each access takes 1 from the row.
 */
#include "support/fake_video.h"

#include <stdexcept>

namespace kavronel::support {

FakeVideo::FakeVideo(int columns, int rows, platform::ScreenPosition start)
    : cursor(start), columns_(columns), rows_(rows) {
  rowsText_.assign(static_cast<std::size_t>(rows),
                   std::string(static_cast<std::size_t>(columns), ' '));
}

void FakeVideo::Clear() {
  ++clears;
  for (auto& row : rowsText_) row.assign(static_cast<std::size_t>(columns_), ' ');
}

// On 80 columns, 2 bytes at column 78 fit and 3 throw. A refused Put changes nothing and isn't
// counted.
void FakeVideo::Put(int row, int column, std::string_view bytes) {
  if (row < 1 || row > rows_ || column < 0 || column + static_cast<int>(bytes.size()) > columns_) {
    throw std::out_of_range("Put outside the screen");
  }
  ++puts;
  rowsText_[static_cast<std::size_t>(row - 1)].replace(static_cast<std::size_t>(column),
                                                       bytes.size(), bytes);
}

// The last row stays put: of 25 rows, 2 to 24 move up by one and row 24 becomes blank.
void FakeVideo::ScrollTextArea() {
  ++scrolls;
  for (int row = 1; row < rows_ - 1; ++row) {
    rowsText_[static_cast<std::size_t>(row - 1)] = rowsText_[static_cast<std::size_t>(row)];
  }
  rowsText_[static_cast<std::size_t>(rows_ - 2)].assign(static_cast<std::size_t>(columns_), ' ');
}

std::string FakeVideo::Row(int row) const {
  return rowsText_.at(static_cast<std::size_t>(row - 1));
}

std::string FakeVideo::TrimmedRow(int row) const {
  std::string text = Row(row);
  // For a blank row the search gives npos, and adding 1 wraps to 0, so the whole text is erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

void FakeVideo::FillRow(int row, char byte) {
  rowsText_.at(static_cast<std::size_t>(row - 1)).assign(static_cast<std::size_t>(columns_), byte);
}

}  // namespace kavronel::support
