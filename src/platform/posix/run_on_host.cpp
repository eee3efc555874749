#include <unistd.h>

#include "platform/host.h"
#include "platform/posix/host_console.h"
#include "platform/posix/host_dos.h"
#include "platform/posix/terminal_video.h"

namespace kavronel::platform {

int RunOnHost(int (*body)(Dos& dos, Video& video, Console& console)) {
  HostDos dos;
  TerminalVideo video(STDOUT_FILENO, STDIN_FILENO);
  HostConsole console;
  return body(dos, video, console);
}

}  // namespace kavronel::platform
