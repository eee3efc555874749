#include "platform/host/posix/screen_host.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include "platform/host/posix/screen_restore.h"
#include "platform/host/posix/terminal_sequences.h"
#include "platform/host/screen_host.h"
#include "platform/shared/cp437.h"

namespace kavronel::platform {
namespace {

// The terminal's size, 80 by 25 when it reports none; only a terminal has a size to ask for. Asking
// the terminal where its cursor is would read the answer from the keyboard among typed-ahead keys,
// so the cursor is taken to stand where a shell leaves it on a full screen: at the start of the
// last row.
DisplayFound FoundOn(const HostConsoleOutput& output) {
  DisplayFound found;
  winsize reported{};
  if (output.Terminal() && ioctl(static_cast<int>(output.Handle()), TIOCGWINSZ, &reported) == 0 &&
      reported.ws_col > 0 && reported.ws_row > 0) {
    found.columns = reported.ws_col;
    found.rows = std::max<int>(reported.ws_row, 2);  // a text area of at least one row
  }
  found.cursor = {found.rows, 0};
  return found;
}

}  // namespace

TerminalScreen::TerminalScreen(HostConsoleOutput& output, int inputFd)
    : output_(output),
      outputFd_(static_cast<int>(output.Handle())),
      inputFd_(inputFd),
      found_(FoundOn(output)),
      painter_(output, found_.columns, found_.rows) {}

DisplayFound TerminalScreen::Found() { return found_; }

void TerminalScreen::Take() {
  // Not from the background of a controlling terminal: changing its settings there would stop
  // the process. Only a terminal has settings to read.
  pid_t foreground = tcgetpgrp(inputFd_);
  if ((foreground == -1 || foreground == getpgrp()) && tcgetattr(inputFd_, &savedSettings_) == 0) {
    const termios quiet = QuietSettings(savedSettings_);
    settingsSaved_ = tcsetattr(inputFd_, TCSANOW, &quiet) == 0;
  }
  NoteTerminalTaken(outputFd_, found_.rows, inputFd_, settingsSaved_ ? &savedSettings_ : nullptr);
  char take[kLongestTerminalSequence];
  output_.Append(
      std::string_view(take, static_cast<std::size_t>(AppendTake(take, found_.rows) - take)));
  painter_.SetCursorVisible(false);
  painter_.ForgetCursor();
}

void TerminalScreen::NoteCursor(ScreenPosition cursor) {
  NoteTerminalCursor(cursor.row, cursor.column);
}

bool TerminalScreen::TakeLost() {
  // Taken again after a stop: the terminal shows what the shell left, its cursor hidden.
  if (!TakeRepaintAfterStop()) return false;
  painter_.SetCursorVisible(false);
  return true;
}

void TerminalScreen::HandBack(ScreenPosition cursor) {
  output_.Append(kResetScrollRegion);
  painter_.ForgetCursor();
  painter_.PlaceCursor(cursor, true);
}

void TerminalScreen::StartNextLine() { output_.Append("\r\n"); }

void TerminalScreen::Released() {
  if (settingsSaved_) tcsetattr(inputFd_, TCSANOW, &savedSettings_);
  settingsSaved_ = false;
  NoteTerminalReleased();
}

void TerminalScreen::VtPainter::MoveTo(int row, int column) {
  if (cursor_ == ScreenPosition{row, column}) return;
  char sequence[kLongestTerminalSequence];
  output_.Append(std::string_view(
      sequence, static_cast<std::size_t>(AppendPosition(sequence, row, column) - sequence)));
  cursor_ = {row, column};
}

void TerminalScreen::VtPainter::Clear() { output_.Append("\x1b[2J"); }

void TerminalScreen::VtPainter::ScrollTextArea(int lines) {
  // Index at the bottom of the scroll region scrolls the region.
  MoveTo(rows_ - 1, 0);
  for (int line = 0; line < lines; ++line)
    output_.Append(
        "\x1b"
        "D");
}

void TerminalScreen::VtPainter::Draw(int row, int column, std::string_view cells) {
  MoveTo(row, column);
  for (char cell : cells) output_.Append(Cp437Glyph(static_cast<std::uint8_t>(cell)));
  const int end = column + static_cast<int>(cells.size());
  cursor_ = end < columns_ ? ScreenPosition{row, end} : ScreenPosition{0, 0};
}

void TerminalScreen::VtPainter::EraseRest(int row, int column) {
  MoveTo(row, column);
  output_.Append("\x1b[K");
}

void TerminalScreen::VtPainter::Bell() { output_.Append("\a"); }

void TerminalScreen::VtPainter::PlaceCursor(ScreenPosition position, bool visible) {
  MoveTo(position.row, position.column);
  if (visible != cursorVisible_) output_.Append(visible ? kShowCursor : kHideCursor);
  cursorVisible_ = visible;
}

std::unique_ptr<ScreenHost> MakeScreenHost(HostConsoleOutput& output) {
  return std::make_unique<TerminalScreen>(output, STDIN_FILENO);
}

}  // namespace kavronel::platform
