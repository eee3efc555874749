// The terminal brought to the grid now and then, sending only what differs, ends with the same
// screen and cursor as a terminal brought to it after every single change.
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/console/console_output.h"
#include "platform/console/screen_video.h"
#include "platform/host/posix/screen_host.h"
#include "platform/shared/cp437.h"
#include "support/fake_console.h"
#include "support/fake_dos.h"
#include "support/sized_pty.h"
#include "support/vterm_screen.h"
#include "textio/print.h"

namespace kavronel::platform {
namespace {

using textio::Channel;
using textio::Separator;

// A pseudo-terminal of a given size whose every byte is read as it comes, so that no write to it
// ever waits.
class ReadPty {
 public:
  ReadPty(int columns, int rows) : pty_(columns, rows) {
    reader_ = std::thread([this] {
      pollfd ready{pty_.Master(), POLLIN, 0};
      while (!stop_ || poll(&ready, 1, 0) > 0) {
        if (poll(&ready, 1, 20) <= 0) continue;
        char chunk[65536];
        const ssize_t count = read(pty_.Master(), chunk, sizeof chunk);
        if (count <= 0) break;
        bytes_.append(chunk, static_cast<std::size_t>(count));
      }
    });
  }
  int Terminal() const { return pty_.Terminal(); }
  // Everything the terminal was sent; ends the reading.
  const std::string& Sent() {
    stop_ = true;
    reader_.join();
    return bytes_;
  }

 private:
  support::SizedPty pty_;
  std::atomic<bool> stop_{false};
  std::string bytes_;
  std::thread reader_;
};

struct Outcome {
  std::vector<std::string> rows;
  std::vector<std::string> grid;  // what the program's own grid holds at the end
  ScreenPosition cursor;
  bool cursorVisible;
  std::size_t bytes;
};

// A long run of prints on a terminal of the given size, as the conversion and its failure report
// make them, with wraps, control codes, a clear and a bell among them.
Outcome PrintLongRun(int columns, int rows, bool everyChange) {
  ReadPty pty(columns, rows);
  Outcome outcome;
  {
    StandardOutput standard;
    HostConsoleOutput output(standard, pty.Terminal());
    TerminalScreen terminal(output, -1);
    ScreenVideo video(output, terminal);
    if (everyChange) video.RefreshEveryChange();
    support::FakeConsole console;
    support::FakeDos dos;
    textio::StringSpace space;
    textio::TextFiles files(dos, space);
    textio::Printer printer(video, console, files);
    printer.SetUpConsole();
    printer.ClearScreen();
    printer.PrintItem(Channel::Console(), "C:\\OUT\\BIGLIB.BAS = C:\\OUT\\BIGLIB",
                      Separator::kEndOfLine);
    std::srand(7);
    for (int i = 0; i < 1500; ++i) {
      std::string name =
          "N" + std::to_string(i) + std::string(static_cast<std::size_t>(std::rand() % 30), 'x');
      if (i % 397 == 0) name += std::string(columns + 5, '#');  // wraps
      if (i % 599 == 0) name += "\t\x1c\x1d\x1e\x1f\a";
      if (i == 900) printer.ClearScreen();
      printer.PrintItem(Channel::Console(), name, Separator::kNextZone);
    }
    printer.WriteThroughSystem(
        "\r\nOut of string space in module KAVRONEL at address 1234:5678\r\n");
    printer.RestoreConsole();
    for (int row = 1; row <= rows; ++row) {
      std::string text;
      for (int column = 0; column < columns; ++column) text += Cp437Glyph(video.Cell(row, column));
      outcome.grid.push_back(text);
    }
  }
  const std::string& sent = pty.Sent();
  support::VtermScreen screen(columns, rows);
  screen.Feed(sent);
  for (int row = 1; row <= rows; ++row) outcome.rows.push_back(screen.RowText(row));
  outcome.cursor = screen.CursorPosition();
  outcome.cursorVisible = screen.CursorVisible();
  outcome.bytes = sent.size();
  return outcome;
}

TEST(ScreenRefresh, EndsWithTheScreenOfARunDrawnChangeByChange) {
  struct Size {
    int columns;
    int rows;
  };
  for (Size size : {Size{80, 25}, Size{40, 10}, Size{132, 50}, Size{20, 3}, Size{30, 2}}) {
    const Outcome reference = PrintLongRun(size.columns, size.rows, /*everyChange=*/true);
    const Outcome refreshed = PrintLongRun(size.columns, size.rows, /*everyChange=*/false);
    const std::string name = std::to_string(size.columns) + "x" + std::to_string(size.rows);
    EXPECT_EQ(reference.rows, reference.grid) << name;
    EXPECT_EQ(refreshed.rows, reference.rows) << name;
    EXPECT_EQ(refreshed.cursor, reference.cursor) << name;
    EXPECT_TRUE(refreshed.cursorVisible) << name;
    EXPECT_TRUE(reference.cursorVisible) << name;
    EXPECT_LT(refreshed.bytes * 10, reference.bytes) << name << ": only what differs is sent";
  }
}

}  // namespace
}  // namespace kavronel::platform
