// What a fatal or stop signal needs to hand the terminal back: the few facts about the taken
// terminal kept where an async-signal-safe handler can reach them.
#pragma once

#include <termios.h>

namespace kavronel::platform {

// The terminal on outputFd, of the given rows, is in use from now on. saved, when not null, holds
// the settings of the terminal on inputFd as they were before the run turned its echo off.
void NoteTerminalTaken(int outputFd, int rows, int inputFd, const termios* saved);
// Where the cursor is to be shown again: row 1.., column 0...
void NoteTerminalCursor(int row, int column);
void NoteTerminalReleased();

// For the handler of a signal that ends the process: resets the scroll region, shows the cursor at
// its noted place and puts the saved terminal settings back, when the terminal was taken and not
// yet released. Async-signal-safe.
void RestoreTerminalAfterSignal();

// For a stop (SIGTSTP): the same hand-back, but the terminal stays noted as taken, so that
// TakeTerminalAfterStop, once the process is continued, can take it again. Async-signal-safe.
void HandBackTerminalForStop();
void TakeTerminalAfterStop();
// Whether the terminal was taken again since the last call: what it shows is then the shell's,
// and the whole screen is to be drawn again. Normal context only.
bool TakeRepaintAfterStop();

}  // namespace kavronel::platform
