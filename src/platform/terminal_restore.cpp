#include "platform/terminal_restore.h"

#include <signal.h>
#include <unistd.h>

namespace kavronel::platform {
namespace {

// Reached from a signal handler, so plain globals of sig_atomic_t; the saved settings are written
// before the flag that makes them count.
volatile sig_atomic_t gTaken = 0;
volatile sig_atomic_t gOutputFd = -1;
volatile sig_atomic_t gInputFd = -1;
volatile sig_atomic_t gHaveSettings = 0;
volatile sig_atomic_t gRow = 1;
volatile sig_atomic_t gColumn = 0;
termios gSettings;

// Appends the decimal digits of value (at least 1) to out; gives the new end.
char* AppendNumber(char* out, int value) {
  char digits[12];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value > 0);
  while (count > 0) *out++ = digits[--count];
  return out;
}

char* AppendText(char* out, const char* text) {
  while (*text != '\0') *out++ = *text++;
  return out;
}

}  // namespace

void NoteTerminalTaken(int outputFd, int inputFd, const termios* saved) {
  gTaken = 0;
  gOutputFd = outputFd;
  gInputFd = inputFd;
  gHaveSettings = 0;
  if (saved != nullptr) {
    gSettings = *saved;
    gHaveSettings = 1;
  }
  gTaken = 1;
}

void NoteTerminalCursor(int row, int column) {
  gRow = row;
  gColumn = column;
}

void NoteTerminalReleased() { gTaken = 0; }

void RestoreTerminalAfterSignal() {
  if (gTaken == 0) return;
  gTaken = 0;
  // The leading CAN ends any sequence that the signal cut short.
  char sequence[48];
  char* end = AppendText(sequence, "\x18\x1b[r\x1b[");
  end = AppendNumber(end, gRow > 0 ? gRow : 1);
  *end++ = ';';
  end = AppendNumber(end, gColumn >= 0 ? gColumn + 1 : 1);
  end = AppendText(end, "H\x1b[?25h");
  const char* next = sequence;
  while (next < end) {
    ssize_t written = write(gOutputFd, next, static_cast<size_t>(end - next));
    if (written <= 0) break;
    next += written;
  }
  if (gHaveSettings != 0) tcsetattr(gInputFd, TCSANOW, &gSettings);
}

}  // namespace kavronel::platform
