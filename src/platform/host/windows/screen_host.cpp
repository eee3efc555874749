#include "platform/host/windows/screen_host.h"

#include <windows.h>

#include <algorithm>
#include <vector>

#include "platform/host/screen_host.h"
#include "platform/host/windows/screen_restore.h"
#include "platform/host/windows/wide_text.h"

namespace kavronel::platform {
namespace {

struct Found {
  ConsolePainter::Window window;
  ScreenPosition cursor{25, 0};
};

// The window of the screen buffer and the cursor in it; 80 by 25 at its start when the console
// tells nothing.
Found FoundOn(HANDLE console) {
  Found found;
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (GetConsoleScreenBufferInfo(console, &info)) {
    ConsolePainter::Window& window = found.window;
    window.left = info.srWindow.Left;
    window.top = info.srWindow.Top;
    window.columns = std::max(info.srWindow.Right - info.srWindow.Left + 1, 1);
    window.rows = std::max(info.srWindow.Bottom - info.srWindow.Top + 1, 2);  // a text area
    window.attributes = info.wAttributes;
    found.cursor = {std::clamp(info.dwCursorPosition.Y - window.top + 1, 1, window.rows),
                    std::clamp(info.dwCursorPosition.X - window.left, 0, window.columns - 1)};
  }
  return found;
}

}  // namespace

ConsoleScreen::ConsoleScreen(void* console)
    : ConsoleScreen(console, FoundOn(console).window, FoundOn(console).cursor) {}

ConsoleScreen::ConsoleScreen(void* console, const ConsolePainter::Window& window,
                             ScreenPosition cursor)
    : console_(console),
      window_(window),
      cursor_(cursor),
      calls_(console),
      painter_(calls_, window) {}

void ConsoleScreen::Take() {
  CONSOLE_CURSOR_INFO found{25, TRUE};
  GetConsoleCursorInfo(console_, &found);
  painter_.SetCursorFound(found.dwSize, found.bVisible != FALSE);
  NoteConsoleTaken(console_, found.dwSize);
}

void ConsoleScreen::NoteCursor(ScreenPosition cursor) {
  NoteConsoleCursor(static_cast<SHORT>(window_.left + cursor.column),
                    static_cast<SHORT>(window_.top + cursor.row - 1));
}

// The console itself moves the cursor on, scrolling the buffer at its end.
void ConsoleScreen::StartNextLine() {
  DWORD written = 0;
  WriteConsoleW(console_, L"\r\n", 2, &written, nullptr);
}

void ConsoleScreen::Released() { NoteConsoleReleased(); }

void ConsolePainter::WriteRun(int row, int column, std::string_view cells) {
  std::vector<CHAR_INFO> line(cells.size());
  for (std::size_t at = 0; at < cells.size(); ++at) {
    line[at].Char.UnicodeChar = Cp437WideGlyph(static_cast<unsigned char>(cells[at]));
    line[at].Attributes = window_.attributes;
  }
  const auto y = static_cast<SHORT>(window_.top + row - 1);
  SMALL_RECT region{static_cast<SHORT>(window_.left + column), y,
                    static_cast<SHORT>(window_.left + column + static_cast<int>(cells.size()) - 1),
                    y};
  if (!calls_.WriteOutput(line.data(), COORD{static_cast<SHORT>(line.size()), 1}, region)) {
    lost_ = true;
  }
}

void ConsolePainter::Clear() {
  const std::string blank(static_cast<std::size_t>(window_.columns), ' ');
  for (int row = 1; row <= window_.rows; ++row) WriteRun(row, 0, blank);
}

void ConsolePainter::ScrollTextArea(int lines) {
  const int textRows = window_.rows - 1;
  if (lines >= textRows) {
    // Nothing of the text area stays: the console has no scroll of it to make, only blanks.
    const std::string blank(static_cast<std::size_t>(window_.columns), ' ');
    for (int row = 1; row <= textRows; ++row) WriteRun(row, 0, blank);
    return;
  }
  const SMALL_RECT area{window_.left, window_.top,
                        static_cast<SHORT>(window_.left + window_.columns - 1),
                        static_cast<SHORT>(window_.top + textRows - 1)};
  SMALL_RECT moved = area;
  moved.Top = static_cast<SHORT>(window_.top + lines);
  CHAR_INFO blank{};
  blank.Char.UnicodeChar = L' ';
  blank.Attributes = window_.attributes;
  if (!calls_.Scroll(moved, area, COORD{window_.left, window_.top}, blank)) {
    lost_ = true;
    return;
  }
  // The console fills only what the move leaves empty of its source rows; a longer scroll leaves
  // rows between where they went and where they came from, which become blank too.
  const std::string blankRow(static_cast<std::size_t>(window_.columns), ' ');
  for (int row = textRows - lines + 1; row <= lines; ++row) WriteRun(row, 0, blankRow);
}

void ConsolePainter::Draw(int row, int column, std::string_view cells) {
  WriteRun(row, column, cells);
}

void ConsolePainter::EraseRest(int row, int column) {
  WriteRun(row, column, std::string(static_cast<std::size_t>(window_.columns - column), ' '));
}

void ConsolePainter::Bell() { calls_.Bell(); }

void ConsolePainter::PlaceCursor(ScreenPosition position, bool visible) {
  calls_.SetCursorPosition(COORD{static_cast<SHORT>(window_.left + position.column),
                                 static_cast<SHORT>(window_.top + position.row - 1)});
  if (visible != shownVisible_) {
    const CONSOLE_CURSOR_INFO shape{cursorSize_, visible ? TRUE : FALSE};
    if (calls_.SetCursorInfo(shape)) shownVisible_ = visible;
  }
}

std::unique_ptr<ScreenHost> MakeScreenHost(HostConsoleOutput& output) {
  return std::make_unique<ConsoleScreen>(reinterpret_cast<void*>(output.Handle()));
}

}  // namespace kavronel::platform
