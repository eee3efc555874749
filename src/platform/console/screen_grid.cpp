#include "platform/console/screen_grid.h"

#include <algorithm>

namespace kavronel::platform {
namespace {

constexpr std::uint8_t kBlank = ' ';
// Equal cells between two differing ones are drawn again when the gap is shorter than this:
// placing the cursor anew costs about as much.
constexpr int kLongestRedrawnGap = 6;
// What a scroll of the text area costs, counted in cells drawn.
constexpr int kScrollCost = 8;

}  // namespace

ScreenGrid::ScreenGrid(int columns, int rows)
    : columns_(columns),
      rows_(rows),
      cells_(static_cast<std::size_t>(columns * rows), kBlank),
      shown_(cells_),
      cursor_{rows, 0} {}

void ScreenGrid::Clear() {
  std::fill(cells_.begin(), cells_.end(), kBlank);
  clearPending_ = true;
  scrollsPending_ = 0;
}

void ScreenGrid::Put(int row, int column, std::string_view bytes) {
  if (row < 1 || row > rows_ || column < 0 || column >= columns_) return;
  bytes = bytes.substr(0, static_cast<std::size_t>(columns_ - column));
  std::copy(bytes.begin(), bytes.end(),
            cells_.begin() + static_cast<std::ptrdiff_t>(Index(row, column)));
}

void ScreenGrid::ScrollTextArea() {
  const int last = rows_ - 1;
  const auto rowStart = [&](int row) {
    return cells_.begin() + static_cast<std::ptrdiff_t>(Index(row, 0));
  };
  std::copy(rowStart(2), rowStart(last + 1), rowStart(1));
  std::fill(rowStart(last), rowStart(last + 1), kBlank);
  scrollsPending_ = std::min(scrollsPending_ + 1, last);
}

int ScreenGrid::Difference(int row, int shownRow) const {
  const auto* grid = cells_.data() + Index(row, 0);
  if (shownRow < 1 || shownRow > rows_ - 1) {
    return static_cast<int>(
        std::count_if(grid, grid + columns_, [](std::uint8_t cell) { return cell != kBlank; }));
  }
  const auto* shown = shown_.data() + Index(shownRow, 0);
  int count = 0;
  for (int column = 0; column < columns_; ++column) count += grid[column] != shown[column];
  return count;
}

void ScreenGrid::DrawRow(ScreenPainter& painter, int row) {
  const auto* grid = cells_.data() + Index(row, 0);
  auto* shown = shown_.data() + Index(row, 0);
  int column = 0;
  while (column < columns_) {
    while (column < columns_ && grid[column] == shown[column]) ++column;
    if (column == columns_) break;
    // Blank from here to the end: one erase does it.
    if (std::all_of(grid + column, grid + columns_,
                    [](std::uint8_t cell) { return cell == kBlank; })) {
      painter.EraseRest(row, column);
      std::fill(shown + column, shown + columns_, kBlank);
      return;
    }
    int end = column + 1;
    for (int gap = 0; end + gap < columns_ && gap < kLongestRedrawnGap;) {
      if (grid[end + gap] != shown[end + gap]) {
        end += gap + 1;
        gap = 0;
      } else {
        ++gap;
      }
    }
    painter.Draw(row, column,
                 std::string_view(reinterpret_cast<const char*>(grid + column),
                                  static_cast<std::size_t>(end - column)));
    std::copy(grid + column, grid + end, shown + column);
    column = end;
  }
}

void ScreenGrid::Refresh(ScreenPainter& painter) {
  if (repaint_ || clearPending_) {
    painter.Clear();
    std::fill(shown_.begin(), shown_.end(), kBlank);
    repaint_ = false;
    clearPending_ = false;
    scrollsPending_ = 0;
  }
  const int textRows = rows_ - 1;
  if (scrollsPending_ > 0 && textRows > 1) {
    // Scrolling the display too pays when it spares more drawing than it costs.
    int drawn = 0;
    int scrolled = kScrollCost;
    for (int row = 1; row <= textRows; ++row) {
      drawn += Difference(row, row);
      scrolled += Difference(row, row + scrollsPending_);
    }
    if (scrolled < drawn) {
      painter.ScrollTextArea(scrollsPending_);
      const auto rowStart = [&](int row) {
        return shown_.begin() + static_cast<std::ptrdiff_t>(Index(row, 0));
      };
      std::copy(rowStart(1 + scrollsPending_), rowStart(textRows + 1), rowStart(1));
      std::fill(rowStart(textRows + 1 - scrollsPending_), rowStart(textRows + 1), kBlank);
    }
  }
  scrollsPending_ = 0;
  for (int row = 1; row <= rows_; ++row) DrawRow(painter, row);
  for (; bells_ > 0; --bells_) painter.Bell();
  painter.PlaceCursor(cursor_, cursorVisible_);
}

}  // namespace kavronel::platform
