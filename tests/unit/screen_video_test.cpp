// The screen's order of work on either host, against a display that writes down what it is asked:
// taken at the first drawing, brought up to date only at flush points and every 64 KiB printed,
// drawn whole when it lost what it showed, handed back after the last drawing; a signal would
// hand it back with the cursor where the last refresh left it.
#include "platform/console/screen_video.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <utility>
#include <vector>

namespace kavronel::platform {
namespace {

using Events = std::vector<std::string>;

std::string At(ScreenPosition position) {
  return std::to_string(position.row) + "," + std::to_string(position.column);
}

// The gathered output, the host and its painter in one, each call an event.
class RecordingDisplay final : public GatheredOutput, public ScreenHost, private ScreenPainter {
 public:
  // Events since the last call.
  Events Said() { return std::exchange(events_, {}); }
  // What TakeLost answers, in turn; false once these are used up.
  std::deque<bool> lost;

  void AttachScreen(RefreshedScreen* screen) override {
    events_.push_back(screen != nullptr ? "attach" : "detach");
    screen_ = screen;
  }
  void Flush() override {
    events_.push_back("flush");
    if (screen_ != nullptr) screen_->Refresh();
  }

  DisplayFound Found() override { return {20, 5, {5, 0}}; }
  ScreenPainter& Painter() override { return *this; }
  void Take() override { events_.push_back("take"); }
  void NoteCursor(ScreenPosition cursor) override { events_.push_back("note " + At(cursor)); }
  bool TakeLost() override {
    if (lost.empty()) return false;
    const bool answer = lost.front();
    lost.pop_front();
    return answer;
  }
  void Refreshed() override { events_.push_back("refreshed"); }
  void HandBack(ScreenPosition cursor) override { events_.push_back("hand back " + At(cursor)); }
  void StartNextLine() override { events_.push_back("next line"); }
  void Released() override { events_.push_back("released"); }

 private:
  void Clear() override { events_.push_back("clear"); }
  void ScrollTextArea(int lines) override { events_.push_back("scroll " + std::to_string(lines)); }
  void Draw(int row, int column, std::string_view cells) override {
    events_.push_back("draw " + At({row, column}) + " " + std::string(cells));
  }
  void EraseRest(int row, int column) override { events_.push_back("erase " + At({row, column})); }
  void Bell() override { events_.push_back("bell"); }
  void PlaceCursor(ScreenPosition position, bool visible) override {
    events_.push_back("cursor " + At(position) + (visible ? " shown" : " hidden"));
  }

  Events events_;
  RefreshedScreen* screen_ = nullptr;
};

TEST(ScreenVideo, TakesTheDisplayAtTheFirstDrawingAndHandsItBackAfterTheLast) {
  RecordingDisplay display;
  {
    ScreenVideo video(display, display);
    EXPECT_EQ(video.Cursor(), (ScreenPosition{5, 0})) << "where the display's cursor was found";
    video.SetCursor({9, 30});
    video.Flush();
    EXPECT_EQ(video.Cursor(), (ScreenPosition{5, 19}));
    EXPECT_EQ(display.Said(), Events{}) << "nothing taken before the first drawing";

    video.Put(1, 0, "AB");
    video.Put(1, 5, "C");
    video.Bell();
    video.Flush();
    EXPECT_EQ(display.Said(), (Events{"attach", "take", "note 5,19"})) << "drawn only at a flush";
    display.Flush();
    EXPECT_EQ(display.Said(), (Events{"flush", "draw 1,0 AB   C", "bell", "cursor 5,19 hidden",
                                      "note 5,19", "refreshed"}));

    // Every 64 KiB printed the display is brought up to date on the way.
    const std::string line(20, 'x');
    for (std::size_t printed = 0; printed + line.size() < kFlushBytes; printed += line.size()) {
      video.Put(2, 0, line);
    }
    video.Flush();
    EXPECT_EQ(display.Said(), Events{});
    video.Put(3, 0, line);
    video.Flush();
    EXPECT_EQ(display.Said().front(), "flush");

    video.SetCursor({4, 2});
    video.Release();
    EXPECT_EQ(display.Said(), (Events{"cursor 4,2 shown", "note 4,2", "detach", "hand back 4,2",
                                      "next line", "flush", "released"}));
    video.Release();
  }
  EXPECT_EQ(display.Said(), (Events{"detach"})) << "handed back once";
}

TEST(ScreenVideo, ADisplayThatLostWhatItShowedIsDrawnWhole) {
  RecordingDisplay display;
  {
    ScreenVideo video(display, display);
    video.Put(1, 0, "AB");
    display.Flush();
    display.Said();

    video.Put(2, 0, "CD");
    display.lost = {true};  // since the last refresh: a stop, the shell had the terminal
    display.Flush();
    EXPECT_EQ(display.Said(), (Events{"flush", "clear", "draw 1,0 AB", "draw 2,0 CD",
                                      "cursor 5,0 hidden", "note 5,0", "refreshed"}));

    video.Put(3, 0, "EF");
    display.lost = {false, true};  // during the refresh: a call the console refused
    display.Flush();
    EXPECT_EQ(display.Said(),
              (Events{"flush", "draw 3,0 EF", "cursor 5,0 hidden", "clear", "draw 1,0 AB",
                      "draw 2,0 CD", "draw 3,0 EF", "cursor 5,0 hidden", "note 5,0", "refreshed"}));
  }
  EXPECT_EQ(display.Said(), (Events{"released", "detach"}))
      << "gone without a hand-back: nothing left for a signal to hand back";
}

}  // namespace
}  // namespace kavronel::platform
