#include "platform/console/screen_video.h"

#include <algorithm>

namespace kavronel::platform {

ScreenVideo::ScreenVideo(GatheredOutput& output, ScreenHost& host)
    : ScreenVideo(output, host, host.Found()) {}

ScreenVideo::ScreenVideo(GatheredOutput& output, ScreenHost& host, const DisplayFound& found)
    : output_(output), host_(host), painter_(host.Painter()), grid_(found.columns, found.rows) {
  grid_.SetCursor(found.cursor);
}

ScreenVideo::~ScreenVideo() {
  if (taken_) host_.Released();
  output_.AttachScreen(nullptr);
}

void ScreenVideo::Take() {
  if (taken_) return;
  taken_ = true;
  output_.AttachScreen(this);
  host_.Take();
  host_.NoteCursor(grid_.Cursor());
  grid_.SetCursorVisible(false);
}

void ScreenVideo::Changed() {
  if (everyChange_) output_.Flush();
}

void ScreenVideo::Clear() {
  Take();
  grid_.Clear();
  Changed();
}

void ScreenVideo::Put(int row, int column, std::string_view bytes) {
  Take();
  grid_.Put(row, column, bytes);
  printedSinceRefresh_ += bytes.size();
  Changed();
}

void ScreenVideo::ScrollTextArea() {
  Take();
  grid_.ScrollTextArea();
  ++printedSinceRefresh_;
  Changed();
}

void ScreenVideo::SetCursor(ScreenPosition position) {
  const ScreenPosition cursor{std::clamp(position.row, 1, Rows()),
                              std::clamp(position.column, 0, Columns() - 1)};
  grid_.SetCursor(cursor);
  if (taken_) Changed();
}

void ScreenVideo::HideCursor() {
  Take();
  grid_.SetCursorVisible(false);
  Changed();
}

void ScreenVideo::ShowCursor() {
  Take();
  grid_.SetCursorVisible(true);
  Changed();
}

void ScreenVideo::Bell() {
  Take();
  grid_.Bell();
  Changed();
}

void ScreenVideo::Flush() {
  if (taken_ && printedSinceRefresh_ >= kFlushBytes) output_.Flush();
}

void ScreenVideo::Refresh() {
  if (!taken_) return;
  BringUpToDate();
  host_.Refreshed();
}

void ScreenVideo::BringUpToDate() {
  // Lost before this refresh, or by a call the display refused during it: all is drawn again.
  if (host_.TakeLost()) grid_.ForgetShown();
  grid_.Refresh(painter_);
  if (host_.TakeLost()) {
    grid_.ForgetShown();
    grid_.Refresh(painter_);
  }
  // A signal or a closed window hands the display back as it shows this refresh.
  host_.NoteCursor(grid_.Cursor());
  printedSinceRefresh_ = 0;
}

void ScreenVideo::Release() {
  if (!taken_) return;
  // The last drawing with the cursor shown at the print position, then the display as found;
  // both go out before the input settings are put back.
  grid_.SetCursorVisible(true);
  BringUpToDate();
  output_.AttachScreen(nullptr);
  host_.HandBack(grid_.Cursor());
  // The DOS command shell began its prompt on a new line; a POSIX shell and PowerShell do not.
  if (grid_.Cursor().column != 0) host_.StartNextLine();
  output_.Flush();
  host_.Released();
  taken_ = false;
}

}  // namespace kavronel::platform
