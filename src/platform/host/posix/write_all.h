// The one way bytes leave on POSIX: the screen's drawing, stream output, reports, DOS files,
// kavronel-exports' listing and the hand-back after a signal all write through here.
#pragma once

#include <unistd.h>

#include <cerrno>
#include <cstddef>

namespace kavronel::platform {

// Waits until the descriptor can take bytes again after a write said it would block.
// Async-signal-safe.
void WaitUntilWritable(int descriptor);

// Writes every byte, going on after an interruption and waiting (poll) while a descriptor that
// its caller left non-blocking cannot take more; gives the count written before another failure,
// which errno then tells (0 for a write that took nothing). Async-signal-safe.
// Inline: every write of a module passes here.
inline std::size_t WriteAll(int descriptor, const char* bytes, std::size_t count) {
  std::size_t written = 0;
  while (written < count) {
    const ssize_t step = write(descriptor, bytes + written, count - written);
    if (step > 0) {
      written += static_cast<std::size_t>(step);
    } else if (step < 0 && errno == EINTR) {
      continue;
    } else if (step < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      WaitUntilWritable(descriptor);
    } else {
      if (step == 0) errno = 0;
      break;
    }
  }
  return written;
}

}  // namespace kavronel::platform
