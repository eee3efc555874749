#include "platform/host/windows/screen_restore.h"

#include <windows.h>

#include <atomic>

namespace kavronel::platform {
namespace {

// The control handler runs on a thread of its own while the run goes on.
std::atomic<HANDLE> gOutput{nullptr};
std::atomic<DWORD> gCursorSize{25};
std::atomic<SHORT> gCursorX{0};
std::atomic<SHORT> gCursorY{0};

}  // namespace

void NoteConsoleTaken(void* output, unsigned long cursorSize) {
  gCursorSize = cursorSize;
  gOutput = output;
}

void NoteConsoleCursor(short x, short y) {
  gCursorX = x;
  gCursorY = y;
}

void NoteConsoleReleased() { gOutput = nullptr; }

void RestoreConsoleOnClose() {
  HANDLE output = gOutput.exchange(nullptr);
  if (output == nullptr) return;
  SetConsoleCursorPosition(output, COORD{gCursorX, gCursorY});
  const CONSOLE_CURSOR_INFO shape{gCursorSize, TRUE};
  SetConsoleCursorInfo(output, &shape);
}

}  // namespace kavronel::platform
