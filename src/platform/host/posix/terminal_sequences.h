// The escape sequences by which the run takes the terminal and hands it back, written once for
// the drawing and for the signal handlers alike: built in plain character buffers, so that a
// handler may build them too (async-signal-safe).
#pragma once

#include <termios.h>

#include <cstddef>

namespace kavronel::platform {

inline constexpr char kCancelSequence[] = "\x18";  // ends any sequence that a signal cut short
inline constexpr char kShowCursor[] = "\x1b[?25h";
inline constexpr char kHideCursor[] = "\x1b[?25l";
inline constexpr char kResetScrollRegion[] = "\x1b[r";  // also homes the terminal's cursor
// Room enough for any one sequence below.
inline constexpr std::size_t kLongestTerminalSequence = 48;

// Each writes its sequence at out and gives its end.
// The cursor to row (1..) and column (0..).
char* AppendPosition(char* out, int row, int column);
// Taking a terminal of the given rows: plain attributes, the cursor hidden, the scroll region
// over the text area. A region of one row is not possible; row R is then safe anyway, as nothing
// is ever sent that would make the terminal scroll by itself.
char* AppendTake(char* out, int rows);
// Handing it back: no scroll region, the cursor shown at row and column.
char* AppendHandBack(char* out, int row, int column);

// The settings of the taken terminal: those found, with the echo off.
termios QuietSettings(const termios& found);

}  // namespace kavronel::platform
