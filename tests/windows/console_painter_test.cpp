// The console screen brought to the program's grid through the console calls, against a fake
// screen buffer larger than its window: a console cannot be had under Wine without a terminal.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/console/screen_grid.h"
#include "platform/host/windows/screen_host.h"
#include "platform/host/windows/wide_text.h"

namespace kavronel::platform {
namespace {

constexpr int kBufferColumns = 50;
constexpr int kBufferRows = 30;
constexpr ConsolePainter::Window kWindow{4, 7, 20, 6, 0x1E};
constexpr wchar_t kOutside = L'#';  // what the buffer holds outside the window

class FakeConsole final : public ConsoleCalls {
 public:
  FakeConsole() : cells_(kBufferColumns * kBufferRows, CHAR_INFO{}) {
    for (int y = 0; y < kBufferRows; ++y) {
      for (int x = 0; x < kBufferColumns; ++x) {
        const bool inside = x >= kWindow.left && x < kWindow.left + kWindow.columns &&
                            y >= kWindow.top && y < kWindow.top + kWindow.rows;
        At(x, y).Char.UnicodeChar = inside ? L' ' : kOutside;
      }
    }
  }

  BOOL WriteOutput(const CHAR_INFO* cells, COORD size, SMALL_RECT& region) override {
    EXPECT_EQ(size.Y, 1);
    EXPECT_EQ(region.Top, region.Bottom);
    EXPECT_EQ(region.Right - region.Left + 1, size.X);
    for (int x = region.Left; x <= region.Right; ++x) At(x, region.Top) = cells[x - region.Left];
    cellsWritten += size.X;
    return TRUE;
  }
  BOOL Scroll(const SMALL_RECT& moved, const SMALL_RECT& clip, COORD to,
              const CHAR_INFO& fill) override {
    ++scrolls;
    if (refuseScroll) return FALSE;
    std::vector<CHAR_INFO> source;
    for (int y = moved.Top; y <= moved.Bottom; ++y) {
      for (int x = moved.Left; x <= moved.Right; ++x) source.push_back(At(x, y));
    }
    const auto inClip = [&](int x, int y) {
      return x >= clip.Left && x <= clip.Right && y >= clip.Top && y <= clip.Bottom;
    };
    for (int y = moved.Top; y <= moved.Bottom; ++y) {
      for (int x = moved.Left; x <= moved.Right; ++x) {
        if (inClip(x, y)) At(x, y) = fill;
      }
    }
    const int width = moved.Right - moved.Left + 1;
    for (int y = 0; y <= moved.Bottom - moved.Top; ++y) {
      for (int x = 0; x < width; ++x) {
        if (inClip(to.X + x, to.Y + y)) {
          At(to.X + x, to.Y + y) = source[static_cast<std::size_t>(y * width + x)];
        }
      }
    }
    return TRUE;
  }
  BOOL SetCursorPosition(COORD position) override {
    cursor = position;
    return TRUE;
  }
  BOOL SetCursorInfo(const CONSOLE_CURSOR_INFO& shape) override {
    cursorInfo = shape;
    return TRUE;
  }
  void Bell() override { ++bells; }

  CHAR_INFO& At(int x, int y) {
    EXPECT_TRUE(x >= 0 && x < kBufferColumns && y >= 0 && y < kBufferRows) << x << "," << y;
    return cells_[static_cast<std::size_t>(y * kBufferColumns + x)];
  }

  // The whole buffer as text, one line a row.
  std::wstring Text() {
    std::wstring text;
    for (int y = 0; y < kBufferRows; ++y) {
      for (int x = 0; x < kBufferColumns; ++x) text += At(x, y).Char.UnicodeChar;
      text += L'\n';
    }
    return text;
  }

  int cellsWritten = 0;
  int scrolls = 0;
  int bells = 0;
  bool refuseScroll = false;
  COORD cursor{-1, -1};
  CONSOLE_CURSOR_INFO cursorInfo{25, TRUE};

 private:
  std::vector<CHAR_INFO> cells_;
};

// The buffer as it should be: the grid's glyphs in the window, everything else untouched.
std::wstring Expected(const ScreenGrid& grid) {
  FakeConsole expected;
  for (int row = 1; row <= grid.Rows(); ++row) {
    for (int column = 0; column < grid.Columns(); ++column) {
      expected.At(kWindow.left + column, kWindow.top + row - 1).Char.UnicodeChar =
          Cp437WideGlyph(grid.Cell(row, column));
    }
  }
  return expected.Text();
}

class ConsolePainterTest : public ::testing::Test {
 protected:
  void Refresh() {
    grid_.Refresh(painter_);
    if (painter_.TakeLost()) {
      grid_.ForgetShown();
      grid_.Refresh(painter_);
    }
  }
  // Row r of the text area all the letter 'a' + r.
  void FillTextArea() {
    for (int row = 1; row < kWindow.rows; ++row) {
      grid_.Put(row, 0, std::string(kWindow.columns, static_cast<char>('a' + row)));
    }
  }
  void ExpectTheGrid() {
    ASSERT_EQ(console_.Text(), Expected(grid_));
    const ScreenPosition cursor = grid_.Cursor();
    EXPECT_EQ(console_.cursor.X, kWindow.left + cursor.column);
    EXPECT_EQ(console_.cursor.Y, kWindow.top + cursor.row - 1);
    EXPECT_EQ(console_.cursorInfo.bVisible != FALSE, grid_.CursorVisible());
  }

  FakeConsole console_;
  ScreenGrid grid_{kWindow.columns, kWindow.rows};
  ConsolePainter painter_{console_, kWindow};
};

// Puts, scrolls, clears and cursor moves at random, refreshed now and then: after each refresh
// the window shows the grid, in the attributes found, and nothing outside the window changes.
TEST_F(ConsolePainterTest, EveryRefreshLeavesTheWindowShowingTheGrid) {
  std::mt19937 random(13);
  for (int step = 0; step < 3000; ++step) {
    switch (random() % 8) {
      case 0:
      case 1:
      case 2: {
        std::string text(random() % 12 + 1, ' ');
        for (char& c : text) c = static_cast<char>(random() % 256);
        grid_.Put(static_cast<int>(random() % kWindow.rows) + 1,
                  static_cast<int>(random() % kWindow.columns), text);
        break;
      }
      case 3:
      case 4:
        grid_.ScrollTextArea();
        break;
      case 5:
        if (random() % 20 == 0) grid_.Clear();
        break;
      case 6:
        grid_.SetCursor({static_cast<int>(random() % kWindow.rows) + 1,
                         static_cast<int>(random() % kWindow.columns)});
        grid_.SetCursorVisible(random() % 2 == 0);
        break;
      default:
        console_.refuseScroll = random() % 4 == 0;
        Refresh();
        ExpectTheGrid();
        break;
    }
  }
  Refresh();
  ExpectTheGrid();
  EXPECT_GT(console_.scrolls, 0);
}

TEST_F(ConsolePainterTest, OnlyTheCellsThatDifferAreWritten) {
  FillTextArea();
  Refresh();
  console_.cellsWritten = 0;
  grid_.Put(2, 5, "a");
  grid_.Put(3, 6, "d");  // what the cell holds already
  grid_.Bell();
  Refresh();
  EXPECT_EQ(console_.cellsWritten, 1);
  EXPECT_EQ(console_.bells, 1);
  ExpectTheGrid();

  // A scroll of the text area moves what is shown instead of writing it again: only the new
  // bottom row of the text area is written.
  console_.cellsWritten = 0;
  grid_.ScrollTextArea();
  grid_.Put(kWindow.rows - 1, 0, "new");
  Refresh();
  EXPECT_EQ(console_.scrolls, 1);
  EXPECT_EQ(console_.cellsWritten, 3);
  ExpectTheGrid();
}

TEST_F(ConsolePainterTest, ARefusedScrollIsMadeGoodByDrawingAgain) {
  FillTextArea();
  Refresh();
  grid_.ScrollTextArea();
  console_.refuseScroll = true;
  Refresh();
  ExpectTheGrid();
}

}  // namespace
}  // namespace kavronel::platform
