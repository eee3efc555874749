#include "platform/host/posix/key_prompt.h"

#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "platform/console/flush_point.h"

namespace kavronel::platform {
namespace {

// Reached from signal handlers, so they live outside any object.
volatile sig_atomic_t gKeyPromptRaw = 0;
struct termios gKeyPromptFound;
struct termios gKeyPromptSettings;

}  // namespace

void PutBackFoundSettings() {
  if (gKeyPromptRaw) tcsetattr(STDIN_FILENO, TCSANOW, &gKeyPromptFound);
}

void TakePromptSettings() {
  if (gKeyPromptRaw) tcsetattr(STDIN_FILENO, TCSANOW, &gKeyPromptSettings);
}

void ReadPromptKey(GatheredOutput& output) {
  struct termios found;
  if (tcgetattr(STDIN_FILENO, &found) != 0) return;
  struct termios raw = found;
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  gKeyPromptFound = found;
  gKeyPromptSettings = raw;
  gKeyPromptRaw = 1;
  if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0) {
    // A poll is never restarted after a signal, so the flush comes between the waits.
    pollfd typed{STDIN_FILENO, POLLIN, 0};
    while (poll(&typed, 1, -1) < 0 && errno == EINTR) output.Flush();
    char key;
    while (read(STDIN_FILENO, &key, 1) < 0) {
      if (errno == EAGAIN || errno == EWOULDBLOCK) {  // a terminal left non-blocking
        poll(&typed, 1, -1);
      } else if (errno != EINTR) {
        break;
      }
    }
  }
  // Noted first: a stop in between then cannot put the raw settings back after these.
  gKeyPromptRaw = 0;
  tcsetattr(STDIN_FILENO, TCSANOW, &found);
}

}  // namespace kavronel::platform
