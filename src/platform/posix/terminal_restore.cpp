#include "platform/posix/terminal_restore.h"

#include <signal.h>
#include <unistd.h>

namespace kavronel::platform {
namespace {

// Reached from a signal handler, so plain globals of sig_atomic_t; the saved settings are written
// before the flag that makes them count.
volatile sig_atomic_t gTaken = 0;
volatile sig_atomic_t gOutputFd = -1;
volatile sig_atomic_t gRows = 0;
volatile sig_atomic_t gInputFd = -1;
volatile sig_atomic_t gHaveSettings = 0;
volatile sig_atomic_t gRow = 1;
volatile sig_atomic_t gColumn = 0;
volatile sig_atomic_t gRepaint = 0;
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

void WriteAll(const char* bytes, const char* end) {
  while (bytes < end) {
    ssize_t written = write(gOutputFd, bytes, static_cast<size_t>(end - bytes));
    if (written <= 0) break;
    bytes += written;
  }
}

void HandBack() {
  // The leading CAN ends any sequence that the signal cut short.
  char sequence[48];
  char* end = AppendText(sequence, "\x18\x1b[r\x1b[");
  end = AppendNumber(end, gRow > 0 ? gRow : 1);
  *end++ = ';';
  end = AppendNumber(end, gColumn >= 0 ? gColumn + 1 : 1);
  end = AppendText(end, "H\x1b[?25h");
  WriteAll(sequence, end);
  if (gHaveSettings != 0) tcsetattr(gInputFd, TCSANOW, &gSettings);
}

}  // namespace

void NoteTerminalTaken(int outputFd, int rows, int inputFd, const termios* saved) {
  gTaken = 0;
  gOutputFd = outputFd;
  gRows = rows;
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
  HandBack();
}

void HandBackTerminalForStop() {
  if (gTaken != 0) HandBack();
}

// As TerminalVideo takes the terminal: echo off, cursor hidden, the scroll region over the text
// area.
void TakeTerminalAfterStop() {
  if (gTaken == 0) return;
  if (gHaveSettings != 0) {
    termios quiet = gSettings;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHOCTL);
    tcsetattr(gInputFd, TCSANOW, &quiet);
  }
  char sequence[32];
  char* end = AppendText(sequence, "\x18\x1b[m\x1b[?25l");
  if (gRows > 2) {
    end = AppendText(end, "\x1b[1;");
    end = AppendNumber(end, gRows - 1);
    *end++ = 'r';
  }
  WriteAll(sequence, end);
  gRepaint = 1;
}

bool TakeRepaintAfterStop() {
  if (gRepaint == 0) return false;
  gRepaint = 0;
  return true;
}

}  // namespace kavronel::platform
