#include "platform/windows/console_video.h"

#include <windows.h>

#include <algorithm>

#include "platform/windows/console_restore.h"
#include "platform/windows/wide_text.h"

namespace kavronel::platform {
namespace {

constexpr int kDefaultColumns = 80;
constexpr int kDefaultRows = 25;

}  // namespace

ConsoleVideo::ConsoleVideo(void* output)
    : output_(output), columns_(kDefaultColumns), rows_(kDefaultRows), cursor_{kDefaultRows, 0} {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (GetConsoleScreenBufferInfo(output_, &info)) {
    left_ = info.srWindow.Left;
    top_ = info.srWindow.Top;
    columns_ = std::max(info.srWindow.Right - info.srWindow.Left + 1, 1);
    rows_ = std::max(info.srWindow.Bottom - info.srWindow.Top + 1, 2);  // a text area of a row
    attributes_ = info.wAttributes;
    cursor_ = {std::clamp(info.dwCursorPosition.Y - top_ + 1, 1, rows_),
               std::clamp(info.dwCursorPosition.X - left_, 0, columns_ - 1)};
  }
  cells_.assign(static_cast<std::size_t>(columns_ * rows_), ' ');
  shown_.assign(cells_.size(), kUnknown);
}

ConsoleVideo::~ConsoleVideo() {
  if (taken_) NoteConsoleReleased();
}

void ConsoleVideo::Take() {
  if (taken_) return;
  taken_ = true;
  CONSOLE_CURSOR_INFO found{};
  if (GetConsoleCursorInfo(output_, &found)) {
    cursorSize_ = found.dwSize;
    shownVisible_ = found.bVisible != FALSE;
  }
  NoteConsoleTaken(output_, cursorSize_);
  SetCursor(cursor_);
  cursorVisible_ = false;
}

std::size_t ConsoleVideo::Index(int row, int column) const {
  return static_cast<std::size_t>((row - 1) * columns_ + column);
}

void ConsoleVideo::Clear() {
  Take();
  std::fill(cells_.begin(), cells_.end(), ' ');
  std::fill(shown_.begin(), shown_.end(), kStale);
  pendingScrolls_ = 0;
}

void ConsoleVideo::Put(int row, int column, std::string_view bytes) {
  Take();
  if (row < 1 || row > rows_ || column < 0 || column >= columns_) return;
  bytes = bytes.substr(0, static_cast<std::size_t>(columns_ - column));
  for (char byte : bytes) {
    const std::size_t at = Index(row, column++);
    cells_[at] = static_cast<std::uint8_t>(byte);
    if (shown_[at] == kUnknown) shown_[at] = kStale;
  }
}

void ConsoleVideo::ScrollTextArea() {
  Take();
  const auto width = static_cast<std::ptrdiff_t>(columns_);
  const auto text = cells_.begin() + (rows_ - 1) * width;
  std::copy(cells_.begin() + width, text, cells_.begin());
  std::fill(text - width, text, ' ');
  ++pendingScrolls_;
}

void ConsoleVideo::SetCursor(ScreenPosition position) {
  cursor_.row = std::clamp(position.row, 1, rows_);
  cursor_.column = std::clamp(position.column, 0, columns_ - 1);
  NoteConsoleCursor(static_cast<SHORT>(left_ + cursor_.column),
                    static_cast<SHORT>(top_ + cursor_.row - 1));
}

void ConsoleVideo::HideCursor() {
  Take();
  cursorVisible_ = false;
}

void ConsoleVideo::ShowCursor() {
  Take();
  cursorVisible_ = true;
}

void ConsoleVideo::Bell() {
  Take();
  ++pendingBells_;
}

// Moves the console's text area up by count rows, the way the grid already moved.
void ConsoleVideo::ScrollConsole(int count) {
  const int textRows = rows_ - 1;
  const auto width = static_cast<std::ptrdiff_t>(columns_);
  const auto text = shown_.begin() + textRows * width;
  if (count >= textRows) {
    std::fill(shown_.begin(), text, kStale);
    return;
  }
  const SMALL_RECT area{left_, top_, static_cast<SHORT>(left_ + columns_ - 1),
                        static_cast<SHORT>(top_ + textRows - 1)};
  SMALL_RECT moved = area;
  moved.Top = static_cast<SHORT>(top_ + count);
  CHAR_INFO blank{};
  blank.Char.UnicodeChar = L' ';
  blank.Attributes = attributes_;
  if (!ScrollConsoleScreenBuffer(output_, &moved, &area, COORD{left_, top_}, &blank)) {
    std::fill(shown_.begin(), text, kStale);  // the cells are then written one by one
    return;
  }
  std::copy(shown_.begin() + count * width, text, shown_.begin());
  std::fill(text - count * width, text, ' ');
}

void ConsoleVideo::WriteCells(int row, int first, int last) {
  std::vector<CHAR_INFO> line(static_cast<std::size_t>(last - first + 1));
  for (int column = first; column <= last; ++column) {
    CHAR_INFO& cell = line[static_cast<std::size_t>(column - first)];
    cell.Char.UnicodeChar = Cp437WideGlyph(cells_[Index(row, column)]);
    cell.Attributes = attributes_;
    shown_[Index(row, column)] = cells_[Index(row, column)];
  }
  const auto y = static_cast<SHORT>(top_ + row - 1);
  SMALL_RECT region{static_cast<SHORT>(left_ + first), y, static_cast<SHORT>(left_ + last), y};
  WriteConsoleOutputW(output_, line.data(), COORD{static_cast<SHORT>(line.size()), 1}, COORD{0, 0},
                      &region);
}

void ConsoleVideo::PlaceCursor() {
  SetConsoleCursorPosition(output_, COORD{static_cast<SHORT>(left_ + cursor_.column),
                                          static_cast<SHORT>(top_ + cursor_.row - 1)});
  if (cursorVisible_ != shownVisible_) {
    const CONSOLE_CURSOR_INFO shape{cursorSize_, cursorVisible_ ? TRUE : FALSE};
    if (SetConsoleCursorInfo(output_, &shape)) shownVisible_ = cursorVisible_;
  }
}

void ConsoleVideo::Flush() {
  if (!taken_) return;
  // Hidden first, so that the drawing below never shows a cursor on its way.
  if (!cursorVisible_) PlaceCursor();
  if (pendingScrolls_ > 0) ScrollConsole(pendingScrolls_);
  pendingScrolls_ = 0;
  for (int row = 1; row <= rows_; ++row) {
    // A run of cells to write stops at a cell that shows what was there before the run.
    int first = -1;
    int last = -1;
    for (int column = 0; column <= columns_; ++column) {
      const bool end = column == columns_ || shown_[Index(row, column)] == kUnknown;
      if (end) {
        if (last >= 0) WriteCells(row, first, last);
        first = last = -1;
        continue;
      }
      if (shown_[Index(row, column)] == cells_[Index(row, column)]) continue;
      if (first < 0) first = column;
      last = column;
    }
  }
  for (; pendingBells_ > 0; --pendingBells_) {
    DWORD written = 0;
    WriteConsoleW(output_, L"\a", 1, &written, nullptr);
  }
  PlaceCursor();
}

void ConsoleVideo::Release() {
  if (!taken_) return;
  ShowCursor();
  Flush();
  NoteConsoleReleased();
  taken_ = false;
}

}  // namespace kavronel::platform
