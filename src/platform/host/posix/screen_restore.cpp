#include "platform/host/posix/screen_restore.h"

#include <signal.h>
#include <unistd.h>

#include "platform/host/posix/terminal_sequences.h"
#include "platform/host/posix/write_all.h"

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

void WriteToTerminal(const char* bytes, const char* end) {
  WriteAll(gOutputFd, bytes, static_cast<std::size_t>(end - bytes));
}

void HandBack() {
  char sequence[kLongestTerminalSequence];
  sequence[0] = kCancelSequence[0];
  const char* end = AppendHandBack(sequence + 1, gRow > 0 ? gRow : 1, gColumn >= 0 ? gColumn : 0);
  WriteToTerminal(sequence, end);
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

// As TerminalScreen takes the terminal.
void TakeTerminalAfterStop() {
  if (gTaken == 0) return;
  if (gHaveSettings != 0) {
    const termios quiet = QuietSettings(gSettings);
    tcsetattr(gInputFd, TCSANOW, &quiet);
  }
  char sequence[kLongestTerminalSequence];
  sequence[0] = kCancelSequence[0];
  const char* end = AppendTake(sequence + 1, gRows);
  WriteToTerminal(sequence, end);
  gRepaint = 1;
}

bool TakeRepaintAfterStop() {
  if (gRepaint == 0) return false;
  gRepaint = 0;
  return true;
}

}  // namespace kavronel::platform
