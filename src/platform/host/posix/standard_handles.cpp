#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <initializer_list>

#include "platform/host/host.h"
#include "platform/host/posix/write_all.h"
#include "platform/host/standard_error.h"

namespace kavronel::platform {

void OpenClosedStandardHandles() {
  // In order: open gives the lowest free number, which is then the closed one.
  for (int descriptor : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (fcntl(descriptor, F_GETFD) >= 0 || errno != EBADF) continue;
    const int opened = open("/dev/null", descriptor == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    if (opened >= 0 && opened != descriptor) {
      dup2(opened, descriptor);
      close(opened);
    }
  }
}

void WriteStandard(StandardStream stream, std::string_view bytes) {
  if (stream == StandardStream::kError) return WriteStandardError(bytes);
  WriteAll(STDOUT_FILENO, bytes.data(), bytes.size());
}

}  // namespace kavronel::platform
