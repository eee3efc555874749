#include "platform/host/posix/write_all.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace kavronel::platform {

void WaitUntilWritable(int descriptor) {
  pollfd writable{descriptor, POLLOUT, 0};
  while (poll(&writable, 1, -1) < 0 && errno == EINTR) {
  }
}

}  // namespace kavronel::platform
