#include "platform/host/posix/terminal_sequences.h"

namespace kavronel::platform {
namespace {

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

char* AppendPosition(char* out, int row, int column) {
  out = AppendText(out, "\x1b[");
  out = AppendNumber(out, row);
  *out++ = ';';
  out = AppendNumber(out, column + 1);
  *out++ = 'H';
  return out;
}

char* AppendTake(char* out, int rows) {
  out = AppendText(out, "\x1b[m");
  out = AppendText(out, kHideCursor);
  if (rows > 2) {
    out = AppendText(out, "\x1b[1;");
    out = AppendNumber(out, rows - 1);
    *out++ = 'r';
  }
  return out;
}

char* AppendHandBack(char* out, int row, int column) {
  out = AppendText(out, kResetScrollRegion);
  out = AppendPosition(out, row, column);
  return AppendText(out, kShowCursor);
}

termios QuietSettings(const termios& found) {
  termios quiet = found;
  quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHOCTL);
  return quiet;
}

}  // namespace kavronel::platform
