// What the console control handler needs to put the console back when the window is closed or
// the session ends: the few facts about the taken console kept where that handler's thread can
// reach them.
#pragma once

namespace kavronel::platform {

// The console screen on output (a HANDLE) is in use from now on; cursorSize is the cursor's
// shape as found.
void NoteConsoleTaken(void* output, unsigned long cursorSize);
// Where the cursor is to be shown again, in the console buffer's coordinates.
void NoteConsoleCursor(short x, short y);
void NoteConsoleReleased();

// For the control handler: the cursor shown again in its shape at its noted place, when the
// console was taken and not yet released.
void RestoreConsoleOnClose();

}  // namespace kavronel::platform
