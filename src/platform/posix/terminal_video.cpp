#include "platform/posix/terminal_video.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>

#include "platform/cp437.h"
#include "platform/posix/terminal_output.h"
#include "platform/posix/terminal_restore.h"
#include "platform/posix/terminal_sequences.h"

namespace kavronel::platform {
namespace {

constexpr int kDefaultColumns = 80;
constexpr int kDefaultRows = 25;

void AppendPosition(std::string& out, int row, int column) {
  char sequence[kLongestTerminalSequence];
  out.append(sequence, platform::AppendPosition(sequence, row, column));
}

}  // namespace

TerminalVideo::TerminalVideo(int outputFd, int inputFd)
    : outputFd_(outputFd), inputFd_(inputFd), columns_(kDefaultColumns), rows_(kDefaultRows) {
  winsize size{};
  if (ioctl(outputFd_, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
    columns_ = size.ws_col;
    rows_ = std::max<int>(size.ws_row, 2);  // a text area of at least one row
  }
  cells_.assign(static_cast<std::size_t>(columns_ * rows_), ' ');
  // Asking the terminal would read its answer from the keyboard among typed-ahead keys, so the
  // cursor is taken to stand where a shell leaves it on a full screen: at the start of the last
  // row.
  cursor_ = {rows_, 0};
}

TerminalVideo::~TerminalVideo() {
  if (taken_) NoteTerminalReleased();
}

void TerminalVideo::Take() {
  if (taken_) return;
  taken_ = true;
  // Not from the background of a controlling terminal: changing its settings there would stop
  // the process.
  pid_t foreground = tcgetpgrp(inputFd_);
  if (isatty(inputFd_) && (foreground == -1 || foreground == getpgrp()) &&
      tcgetattr(inputFd_, &savedSettings_) == 0) {
    const termios quiet = QuietSettings(savedSettings_);
    settingsSaved_ = tcsetattr(inputFd_, TCSANOW, &quiet) == 0;
  }
  NoteTerminalTaken(outputFd_, rows_, inputFd_, settingsSaved_ ? &savedSettings_ : nullptr);
  NoteTerminalCursor(cursor_.row, cursor_.column);
  char take[kLongestTerminalSequence];
  pending_.append(take, AppendTake(take, rows_));
  cursorVisible_ = false;
  terminalCursor_ = {0, 0};
}

std::uint8_t& TerminalVideo::CellAt(int row, int column) {
  return cells_[static_cast<std::size_t>((row - 1) * columns_ + column)];
}

std::uint8_t TerminalVideo::Cell(int row, int column) const {
  return cells_[static_cast<std::size_t>((row - 1) * columns_ + column)];
}

void TerminalVideo::MoveTo(int row, int column) {
  ScreenPosition target{row, column};
  if (terminalCursor_ == target) return;
  AppendPosition(pending_, row, column);
  terminalCursor_ = target;
}

void TerminalVideo::Clear() {
  Take();
  std::fill(cells_.begin(), cells_.end(), ' ');
  pending_ += "\x1b[2J";
}

void TerminalVideo::Put(int row, int column, std::string_view bytes) {
  Take();
  if (row < 1 || row > rows_ || column < 0 || column >= columns_) return;
  bytes = bytes.substr(0, static_cast<std::size_t>(columns_ - column));
  MoveTo(row, column);
  for (char byte : bytes) {
    auto code = static_cast<std::uint8_t>(byte);
    CellAt(row, column++) = code;
    pending_ += Cp437Glyph(code);
  }
  terminalCursor_ = column < columns_ ? ScreenPosition{row, column} : ScreenPosition{0, 0};
}

void TerminalVideo::ScrollTextArea() {
  Take();
  int last = rows_ - 1;
  std::copy(cells_.begin() + columns_, cells_.begin() + last * columns_, cells_.begin());
  std::fill(cells_.begin() + (last - 1) * columns_, cells_.begin() + last * columns_, ' ');
  if (last > 1) {
    MoveTo(last, 0);
    pending_ +=
        "\x1b"
        "D";  // index: at the bottom of the region the region scrolls
  } else {
    MoveTo(1, 0);
    pending_ += "\x1b[2K";
  }
}

void TerminalVideo::SetCursor(ScreenPosition position) {
  cursor_.row = std::clamp(position.row, 1, rows_);
  cursor_.column = std::clamp(position.column, 0, columns_ - 1);
  NoteTerminalCursor(cursor_.row, cursor_.column);
}

void TerminalVideo::HideCursor() {
  Take();
  if (!cursorVisible_) return;
  pending_ += kHideCursor;
  cursorVisible_ = false;
}

void TerminalVideo::ShowCursor() {
  Take();
  if (cursorVisible_) return;
  pending_ += kShowCursor;
  cursorVisible_ = true;
}

void TerminalVideo::Bell() {
  Take();
  pending_ += '\a';
}

void TerminalVideo::Flush() {
  if (!taken_) return;
  // After a stop the shell has used the terminal: the whole grid goes first, in the same write.
  // The gathered drawing never relies on where the terminal's cursor stood before it.
  if (TakeRepaintAfterStop()) pending_.insert(0, Repaint());
  MoveTo(cursor_.row, cursor_.column);
  // A terminal that refuses output loses the drawing, nothing else.
  WriteAll(outputFd_, pending_.data(), pending_.size());
  pending_.clear();
  // Between flushes others may write to the terminal (a device file such as CON, the system) and
  // move its cursor; the next drawing places itself again, as drawing into video memory would.
  terminalCursor_ = {0, 0};
}

std::string TerminalVideo::Repaint() const {
  std::string screen;
  for (int row = 1; row <= rows_; ++row) {
    AppendPosition(screen, row, 0);
    for (int column = 0; column < columns_; ++column) screen += Cp437Glyph(Cell(row, column));
  }
  if (cursorVisible_) screen += kShowCursor;
  return screen;
}

void TerminalVideo::Release() {
  if (!taken_) return;
  pending_ += kResetScrollRegion;
  terminalCursor_ = {1, 0};
  MoveTo(cursor_.row, cursor_.column);
  ShowCursor();
  Flush();
  if (settingsSaved_) tcsetattr(inputFd_, TCSANOW, &savedSettings_);
  NoteTerminalReleased();
  taken_ = false;
}

}  // namespace kavronel::platform
