#include <unistd.h>

#include "platform/host.h"
#include "platform/posix/host_console.h"
#include "platform/posix/host_dos.h"
#include "platform/posix/terminal_output.h"
#include "platform/posix/terminal_video.h"

namespace kavronel::platform {

void WriteStandard(StandardStream stream, std::string_view bytes) {
  WriteAll(stream == StandardStream::kOutput ? STDOUT_FILENO : STDERR_FILENO, bytes.data(),
           bytes.size());
}

int RunOnHost(int (*body)(Dos& dos, Video& video, Console& console)) {
  HostDos dos;
  TerminalVideo video(STDOUT_FILENO, STDIN_FILENO);
  HostConsole console;
  return body(dos, video, console);
}

}  // namespace kavronel::platform
