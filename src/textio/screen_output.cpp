#include "textio/screen_output.h"

#include <algorithm>

namespace kavronel::textio {
namespace {

constexpr char kBell = 7;
constexpr char kTab = 9;
constexpr char kLineFeed = 10;
constexpr char kHome = 11;
constexpr char kFormFeed = 12;
constexpr char kCarriageReturn = 13;
constexpr char kCursorRight = 28;
constexpr char kCursorLeft = 29;
constexpr char kCursorUp = 30;
constexpr char kCursorDown = 31;

bool IsControlCode(char byte) {
  switch (byte) {
    case kBell:
    case kTab:
    case kLineFeed:
    case kHome:
    case kFormFeed:
    case kCarriageReturn:
    case kCursorRight:
    case kCursorLeft:
    case kCursorUp:
    case kCursorDown:
      return true;
    default:
      return false;
  }
}

}  // namespace

void ScreenOutput::SetUp() {
  width_ = video_.Columns();
  rows_ = video_.Rows();
  platform::ScreenPosition cursor = video_.Cursor();
  column_ = std::clamp(cursor.column, 0, width_ - 1);
  row_ = std::clamp(cursor.row, 1, rows_);
  if (row_ == rows_) {
    row_ = TextAreaRows();
    scrollPending_ = true;
  }
}

void ScreenOutput::Use() {
  if (used_) return;
  used_ = true;
  video_.HideCursor();
  if (scrollPending_) video_.ScrollTextArea();
  scrollPending_ = false;
}

void ScreenOutput::Clear() {
  scrollPending_ = false;  // nothing of the old screen stays to be scrolled
  Use();
  video_.Clear();
  row_ = 1;
  column_ = 0;
}

void ScreenOutput::NewLine() {
  column_ = 0;
  if (row_ < TextAreaRows()) {
    ++row_;
  } else {
    video_.ScrollTextArea();
  }
}

void ScreenOutput::Draw(std::string_view characters) {
  while (!characters.empty()) {
    if (column_ == width_) NewLine();
    std::size_t run = std::min(characters.size(), static_cast<std::size_t>(width_ - column_));
    video_.Put(row_, column_, characters.substr(0, run));
    column_ += static_cast<int>(run);
    characters.remove_prefix(run);
  }
}

void ScreenOutput::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    auto control = std::find_if(bytes.begin(), bytes.end(), IsControlCode);
    auto plain = static_cast<std::size_t>(control - bytes.begin());
    Draw(bytes.substr(0, plain));
    bytes.remove_prefix(plain);
    if (bytes.empty()) break;
    Control(bytes.front());
    bytes.remove_prefix(1);
  }
}

void ScreenOutput::Control(char code) {
  int lastColumn = width_ - 1;
  switch (code) {
    case kBell:
      video_.Bell();
      break;
    case kTab:
      // A screen narrower than one tab stop has no stop but its right edge.
      do {
        Draw(" ");
      } while (column_ % kTabStop != 0 && (width_ >= kTabStop || column_ < width_));
      break;
    case kLineFeed:
    case kCarriageReturn:
      NewLine();
      break;
    case kHome:
      row_ = 1;
      column_ = 0;
      break;
    case kFormFeed:
      Clear();
      break;
    case kCursorRight:
      if (column_ < lastColumn) {
        ++column_;
      } else if (row_ < TextAreaRows()) {
        column_ = 0;
        ++row_;
      } else {
        column_ = lastColumn;
      }
      break;
    case kCursorLeft:
      if (column_ > 0) {
        --column_;
      } else if (row_ > 1) {
        column_ = lastColumn;
        --row_;
      }
      break;
    case kCursorUp:
      row_ = std::max(row_ - 1, 1);
      break;
    case kCursorDown:
      row_ = std::min(row_ + 1, TextAreaRows());
      break;
    default:
      break;
  }
}

void ScreenOutput::WriteThroughSystem(std::string_view bytes) {
  while (!bytes.empty()) {
    std::size_t plain = bytes.find_first_of("\r\n");
    if (plain == std::string_view::npos) plain = bytes.size();
    Draw(bytes.substr(0, plain));
    bytes.remove_prefix(plain);
    if (bytes.empty()) break;
    if (bytes.front() == kCarriageReturn) {
      column_ = 0;
    } else {
      NewLine();
    }
    bytes.remove_prefix(1);
  }
}

void ScreenOutput::Finish() {
  // The screen has no column W: a filled line keeps the cursor on its last cell.
  video_.SetCursor({row_, std::min(column_, width_ - 1)});
  video_.Flush();
}

void ScreenOutput::Restore() {
  if (!used_) return;
  // After a filled line the next character would start a new line; so does the user's prompt,
  // rather than overwrite the last character drawn.
  if (column_ == width_) NewLine();
  video_.SetCursor({row_, column_});
  video_.ShowCursor();
  video_.Release();
}

}  // namespace kavronel::textio
