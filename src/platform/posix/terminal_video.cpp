#include "platform/posix/terminal_video.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include "platform/cp437.h"
#include "platform/posix/terminal_restore.h"
#include "platform/posix/terminal_sequences.h"

namespace kavronel::platform {
namespace {

constexpr int kDefaultColumns = 80;
constexpr int kDefaultRows = 25;

struct Size {
  int columns = kDefaultColumns;
  int rows = kDefaultRows;
};

// Only a terminal has a size to ask for.
ScreenGrid TerminalGrid(const ConsoleOutput& output) {
  Size size;
  winsize reported{};
  if (output.Terminal() && ioctl(output.Descriptor(), TIOCGWINSZ, &reported) == 0 &&
      reported.ws_col > 0 && reported.ws_row > 0) {
    size.columns = reported.ws_col;
    size.rows = std::max<int>(reported.ws_row, 2);  // a text area of at least one row
  }
  return ScreenGrid(size.columns, size.rows);
}

}  // namespace

TerminalVideo::TerminalVideo(ConsoleOutput& output, int inputFd)
    : output_(output),
      outputFd_(output.Descriptor()),
      inputFd_(inputFd),
      grid_(TerminalGrid(output)),
      painter_(output, grid_.Columns(), grid_.Rows()) {
  // Asking the terminal would read its answer from the keyboard among typed-ahead keys, so the
  // cursor is taken to stand where a shell leaves it on a full screen: at the start of the last
  // row (where the grid starts it).
}

TerminalVideo::~TerminalVideo() {
  if (taken_) NoteTerminalReleased();
  output_.AttachScreen(nullptr);
}

void TerminalVideo::Take() {
  if (taken_) return;
  taken_ = true;
  output_.AttachScreen(this);
  // Not from the background of a controlling terminal: changing its settings there would stop
  // the process. Only a terminal has settings to read.
  pid_t foreground = tcgetpgrp(inputFd_);
  if ((foreground == -1 || foreground == getpgrp()) && tcgetattr(inputFd_, &savedSettings_) == 0) {
    const termios quiet = QuietSettings(savedSettings_);
    settingsSaved_ = tcsetattr(inputFd_, TCSANOW, &quiet) == 0;
  }
  NoteTerminalTaken(outputFd_, Rows(), inputFd_, settingsSaved_ ? &savedSettings_ : nullptr);
  NoteTerminalCursor(Cursor().row, Cursor().column);
  char take[kLongestTerminalSequence];
  output_.Append(std::string_view(take, static_cast<std::size_t>(AppendTake(take, Rows()) - take)));
  painter_.SetCursorVisible(false);
  grid_.SetCursorVisible(false);
  painter_.ForgetCursor();
}

void TerminalVideo::Changed() {
  if (everyChange_) output_.Flush(FlushPoint::kScreenRefresh);
}

void TerminalVideo::Clear() {
  Take();
  grid_.Clear();
  Changed();
}

void TerminalVideo::Put(int row, int column, std::string_view bytes) {
  Take();
  grid_.Put(row, column, bytes);
  printedSinceRefresh_ += bytes.size();
  Changed();
}

void TerminalVideo::ScrollTextArea() {
  Take();
  grid_.ScrollTextArea();
  ++printedSinceRefresh_;
  Changed();
}

void TerminalVideo::SetCursor(ScreenPosition position) {
  const ScreenPosition cursor{std::clamp(position.row, 1, Rows()),
                              std::clamp(position.column, 0, Columns() - 1)};
  grid_.SetCursor(cursor);
  NoteTerminalCursor(cursor.row, cursor.column);
  if (taken_) Changed();
}

void TerminalVideo::HideCursor() {
  Take();
  grid_.SetCursorVisible(false);
  Changed();
}

void TerminalVideo::ShowCursor() {
  Take();
  grid_.SetCursorVisible(true);
  Changed();
}

void TerminalVideo::Bell() {
  Take();
  grid_.Bell();
  Changed();
}

void TerminalVideo::Flush() {
  if (taken_ && printedSinceRefresh_ >= kFlushBytes) {
    output_.Flush(FlushPoint::kScreenRefresh);
  }
}

void TerminalVideo::Refresh(FlushPoint) {
  if (!taken_) return;
  BringUpToDate();
  painter_.ForgetCursor();
}

void TerminalVideo::BringUpToDate() {
  // After a stop the shell has used the terminal: what it shows is unknown, and the whole grid is
  // drawn again.
  if (TakeRepaintAfterStop()) {
    grid_.ForgetShown();
    painter_.SetCursorVisible(false);
  }
  grid_.Refresh(painter_);
  printedSinceRefresh_ = 0;
}

void TerminalVideo::Release() {
  if (!taken_) return;
  BringUpToDate();
  output_.AttachScreen(nullptr);
  output_.Append(kResetScrollRegion);
  painter_.ForgetCursor();
  painter_.PlaceCursor(Cursor(), grid_.CursorVisible());
  output_.Flush(FlushPoint::kEnd);
  if (settingsSaved_) tcsetattr(inputFd_, TCSANOW, &savedSettings_);
  NoteTerminalReleased();
  taken_ = false;
}

void TerminalVideo::Painter::MoveTo(int row, int column) {
  if (cursor_ == ScreenPosition{row, column}) return;
  char sequence[kLongestTerminalSequence];
  output_.Append(std::string_view(
      sequence, static_cast<std::size_t>(AppendPosition(sequence, row, column) - sequence)));
  cursor_ = {row, column};
}

void TerminalVideo::Painter::Clear() { output_.Append("\x1b[2J"); }

void TerminalVideo::Painter::ScrollTextArea(int lines) {
  // Index at the bottom of the scroll region scrolls the region.
  MoveTo(rows_ - 1, 0);
  for (int line = 0; line < lines; ++line)
    output_.Append(
        "\x1b"
        "D");
}

void TerminalVideo::Painter::Draw(int row, int column, std::string_view cells) {
  MoveTo(row, column);
  for (char cell : cells) output_.Append(Cp437Glyph(static_cast<std::uint8_t>(cell)));
  const int end = column + static_cast<int>(cells.size());
  cursor_ = end < columns_ ? ScreenPosition{row, end} : ScreenPosition{0, 0};
}

void TerminalVideo::Painter::EraseRest(int row, int column) {
  MoveTo(row, column);
  output_.Append("\x1b[K");
}

void TerminalVideo::Painter::Bell() { output_.Append("\a"); }

void TerminalVideo::Painter::PlaceCursor(ScreenPosition position, bool visible) {
  MoveTo(position.row, position.column);
  if (visible != cursorVisible_) output_.Append(visible ? kShowCursor : kHideCursor);
  cursorVisible_ = visible;
}

}  // namespace kavronel::platform
