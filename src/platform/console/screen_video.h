// The text screen of either host. The program's own grid of cells is the truth; the display (a
// terminal, a console window) is brought to it at the flush points of the console's gathered
// output and after every 64 KiB of printed text, by a host's painter. The display is taken at the
// screen's first use and handed back after the run's last draw; a host says what that means on
// its system (terminal settings and sequences, the cursor's shape), the order is the same.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/console/flush_point.h"
#include "platform/console/screen_grid.h"
#include "platform/console/video.h"

namespace kavronel::platform {

// The display as the run finds it: its size and where its cursor stands.
struct DisplayFound {
  int columns = 80;
  int rows = 25;
  ScreenPosition cursor{25, 0};
};

// What a host gives the screen: the painter of its display, and what it does when the run takes
// the display and hands it back.
class ScreenHost {
 public:
  virtual DisplayFound Found() = 0;
  virtual ScreenPainter& Painter() = 0;
  // The screen's first use: the display made ready to be drawn on, its cursor hidden.
  virtual void Take() = 0;
  // Where the display's cursor is, to be shown there again should a signal or a closed window
  // end the run: at the take, then at each refresh.
  virtual void NoteCursor(ScreenPosition cursor) = 0;
  // True once when what the display shows is no longer known (the shell had the terminal during
  // a stop, the console refused a call): the whole grid is drawn again.
  virtual bool TakeLost() = 0;
  // A refresh went out; others may write to the display before the next.
  virtual void Refreshed() = 0;
  // The display as it was found, its cursor shown at cursor; what this sends goes out with the
  // flush that follows.
  virtual void HandBack(ScreenPosition cursor) = 0;
  // After the hand-back at the run's end, when the cursor stands inside a line: the cursor moved
  // to the start of the next, so that the shell's prompt starts a line of its own.
  virtual void StartNextLine() = 0;
  // The display is the host's again, handed back or not: the input settings put back, nothing
  // left for a signal or a closed window to hand back.
  virtual void Released() = 0;

  virtual ~ScreenHost() = default;
};

class ScreenVideo final : public Video, private RefreshedScreen {
 public:
  ScreenVideo(GatheredOutput& output, ScreenHost& host);
  ~ScreenVideo() override;
  ScreenVideo(const ScreenVideo&) = delete;
  ScreenVideo& operator=(const ScreenVideo&) = delete;

  int Columns() const override { return grid_.Columns(); }
  int Rows() const override { return grid_.Rows(); }
  ScreenPosition Cursor() const override { return grid_.Cursor(); }

  void Clear() override;
  void Put(int row, int column, std::string_view bytes) override;
  void ScrollTextArea() override;
  void SetCursor(ScreenPosition position) override;
  void HideCursor() override;
  void ShowCursor() override;
  void Bell() override;
  void Flush() override;
  void Release() override;

  // The byte in a cell of the program's grid.
  std::uint8_t Cell(int row, int column) const { return grid_.Cell(row, column); }
  // For tests: the display brought to the grid after every change, as a display drawn change by
  // change would be, to compare the refreshed screen with.
  void RefreshEveryChange() { everyChange_ = true; }

 private:
  ScreenVideo(GatheredOutput& output, ScreenHost& host, const DisplayFound& found);
  void Take();
  void Changed();
  void Refresh() override;
  void BringUpToDate();

  GatheredOutput& output_;
  ScreenHost& host_;
  ScreenPainter& painter_;
  ScreenGrid grid_;
  bool taken_ = false;
  bool everyChange_ = false;
  std::size_t printedSinceRefresh_ = 0;
};

}  // namespace kavronel::platform
