// The screen on a real pseudo-terminal, read back through a terminal emulator: what the terminal
// shows must be what the program's own grid holds.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/console/screen_video.h"
#include "platform/host/posix/screen_host.h"
#include "platform/host/posix/screen_restore.h"
#include "platform/shared/cp437.h"
#include "support/printer_rig.h"
#include "support/sized_pty.h"
#include "support/vterm_screen.h"

namespace kavronel::platform {
namespace {

using textio::Channel;
using textio::Separator;

class Pty {
 public:
  Pty(int columns, int rows) : pty_(columns, rows) {}
  int Terminal() const { return pty_.Terminal(); }

  // Everything the terminal side has sent so far.
  std::string Drain() {
    std::string bytes;
    pollfd ready{pty_.Master(), POLLIN, 0};
    while (poll(&ready, 1, 50) > 0 && (ready.revents & POLLIN) != 0) {
      char chunk[4096];
      ssize_t count = read(pty_.Master(), chunk, sizeof chunk);
      if (count <= 0) break;
      bytes.append(chunk, static_cast<std::size_t>(count));
    }
    return bytes;
  }

  tcflag_t LocalModes() const {
    termios settings{};
    tcgetattr(pty_.Terminal(), &settings);
    return settings.c_lflag;
  }

 private:
  support::SizedPty pty_;
};

struct TerminalRun {
  TerminalRun(int columns, int rows) : pty(columns, rows), screen(columns, rows) {
    rig.printer.SetUpConsole();
  }
  // The terminal brought up to the grid, as at any flush point, and what it was sent shown.
  void Show() {
    output.Flush();
    screen.Feed(pty.Drain());
  }
  void Print(std::string_view text, Separator separator = Separator::kJoined) {
    rig.printer.PrintItem(Channel::Console(), text, separator);
  }
  std::string GridRow(int row) const {
    std::string text;
    for (int column = 0; column < video.Columns(); ++column) {
      text += Cp437Glyph(video.Cell(row, column));
    }
    return text;
  }
  void ExpectTerminalShowsTheGrid() {
    for (int row = 1; row <= video.Rows(); ++row) {
      EXPECT_EQ(screen.RowText(row), GridRow(row)) << "row " << row;
    }
    EXPECT_EQ(screen.CursorPosition(), video.Cursor());
  }

  Pty pty;
  support::VtermScreen screen;
  StandardOutput standard;
  HostConsoleOutput output{standard, pty.Terminal()};
  TerminalScreen terminal{output, pty.Terminal()};
  support::PrinterRig<ScreenVideo> rig{output, terminal};
  ScreenVideo& video = rig.video;
};

TEST(TerminalVideo, TheTerminalShowsTheGridThroughWrapScrollAndControlCodes) {
  TerminalRun run(40, 10);
  ASSERT_EQ(run.video.Columns(), 40);
  ASSERT_EQ(run.video.Rows(), 10);
  run.rig.printer.ClearScreen();
  run.Show();
  EXPECT_FALSE(run.screen.CursorVisible());
  EXPECT_EQ(run.pty.LocalModes() & (ECHO | ECHOCTL), 0u) << "typed keys are not echoed";
  run.video.Put(10, 0, "status row");  // row R holds something that must not move
  run.video.Flush();

  run.Print(std::string("CP437 \x00\x01\x03\x0e\x1b\x7f\x80\xb0\xc9\xcd\xe0\xfe\xff", 19),
            Separator::kEndOfLine);
  run.Print("\a");
  run.Print(std::string(55, '=') + "wrapped", Separator::kEndOfLine);
  run.Print(
      "tab\tX\x1c\x1cY\x1d\x1d\x1dZ\x1e"
      "up\x1f"
      "down",
      Separator::kEndOfLine);
  for (int line = 1; line <= 12; ++line) {
    run.Print("line " + std::to_string(line), Separator::kNextZone);
    run.Print("", Separator::kEndOfLine);
  }
  run.Print(std::string(40, '#'));  // ends on the last column
  run.Print("\vhome");              // does not fit there: a line end first, then to row 1
  run.Show();
  run.ExpectTerminalShowsTheGrid();
  EXPECT_EQ(run.screen.Bells(), 1);
  EXPECT_EQ(run.screen.TrimmedRowText(1), "home 6");
  EXPECT_EQ(run.screen.TrimmedRowText(7), "line 12");
  EXPECT_EQ(run.screen.TrimmedRowText(8), std::string(40, '#'));
  EXPECT_EQ(run.screen.TrimmedRowText(10), "status row");
  EXPECT_EQ(run.screen.CursorPosition(), (ScreenPosition{1, 4}));
  EXPECT_FALSE(run.screen.CursorVisible());

  run.rig.printer.WriteThroughSystem("\r\nOut of string space");
  run.Show();
  run.ExpectTerminalShowsTheGrid();
  EXPECT_EQ(run.screen.TrimmedRowText(2), "Out of string space");

  run.rig.printer.RestoreConsole();
  run.Show();
  EXPECT_TRUE(run.screen.CursorVisible());
  // Handed back inside a line: the cursor moved on to the start of the next.
  EXPECT_EQ(run.screen.CursorPosition(), (ScreenPosition{3, 0}));
  EXPECT_EQ(run.pty.LocalModes() & (ECHO | ECHOCTL), static_cast<tcflag_t>(ECHO | ECHOCTL));
  // The scroll region is gone: a line feed on the last row scrolls the whole screen again.
  run.screen.Feed("\x1b[10;1H\n");
  EXPECT_EQ(run.screen.TrimmedRowText(9), "status row");
}

TEST(TerminalVideo, APrintDrawsAtThePrintPositionAfterAnotherWriterMovedTheCursor) {
  TerminalRun run(40, 10);
  run.rig.printer.ClearScreen();
  run.Print("CON:");
  run.Show();
  // A device file such as CON writes to the same terminal behind the screen's back.
  ASSERT_EQ(write(run.pty.Terminal(), "\r\n", 2), 2);
  run.Print(" next", Separator::kNextZone);
  run.Show();
  run.ExpectTerminalShowsTheGrid();
  EXPECT_EQ(run.screen.TrimmedRowText(1), "CON: next");
}

TEST(TerminalVideo, ASignalHandlerCanHandTheTerminalBack) {
  TerminalRun run(40, 10);
  run.rig.printer.ClearScreen();
  run.Print("abc", Separator::kNextZone);
  EXPECT_EQ(run.pty.LocalModes() & ECHO, 0u);
  run.Show();
  run.Print("def", Separator::kNextZone);  // in the grid only, no refresh since
  // As the handler does: what was printed goes out, then the terminal is handed back as it shows
  // the last refresh, the cursor where that refresh left it.
  HostConsoleOutput::FlushWholePrints();
  RestoreTerminalAfterSignal();
  run.screen.Feed(run.pty.Drain());
  EXPECT_EQ(run.screen.TrimmedRowText(1), "abc");
  EXPECT_TRUE(run.screen.CursorVisible());
  EXPECT_EQ(run.screen.CursorPosition(), (ScreenPosition{1, 14}));
  EXPECT_NE(run.pty.LocalModes() & ECHO, 0u);
  RestoreTerminalAfterSignal();
  EXPECT_EQ(run.pty.Drain(), "") << "only once, only while the terminal is taken";
}

TEST(TerminalVideo, TheDrawingGoesOutInOneWriteAtAFlushPointAndNoneBeforeTheScreenIsUsed) {
  int ends[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_SEQPACKET, 0, ends), 0);
  {
    StandardOutput standard;
    HostConsoleOutput output(standard, ends[0]);
    TerminalScreen terminal(output, -1);
    support::PrinterRig<ScreenVideo> rig(output, terminal);
    EXPECT_EQ(rig.video.Columns(), 80) << "no size from a socket";
    EXPECT_EQ(rig.video.Rows(), 25);
    textio::Printer& printer = rig.printer;
    printer.SetUpConsole();
    printer.RestoreConsole();
    auto writes = [&] {
      int count = 0;
      char message[65536];
      while (recv(ends[1], message, sizeof message, MSG_DONTWAIT) > 0) ++count;
      return count;
    };
    EXPECT_EQ(writes(), 0);
    printer.ClearScreen();
    printer.PrintItem(Channel::Console(), std::string(300, 'x') + "\t\r\n\a", Separator::kNextZone);
    for (int i = 0; i < 30; ++i) printer.PrintItem(Channel::Console(), "", Separator::kEndOfLine);
    EXPECT_EQ(writes(), 0);
    output.Flush();
    EXPECT_EQ(writes(), 1);
    printer.PrintItem(Channel::Console(), "more", Separator::kNextZone);
    printer.RestoreConsole();
    EXPECT_EQ(writes(), 1);
  }
  close(ends[0]);
  close(ends[1]);
}

}  // namespace
}  // namespace kavronel::platform
