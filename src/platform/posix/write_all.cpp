#include "platform/posix/write_all.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace kavronel::platform {

void WaitUntilWritable(int descriptor) {
  pollfd writable{descriptor, POLLOUT, 0};
  while (poll(&writable, 1, -1) < 0 && errno == EINTR) {
  }
}

std::size_t WriteAllTo(int descriptor, const char* bytes, std::size_t count) {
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
      break;
    }
  }
  return written;
}

}  // namespace kavronel::platform
