#include <unistd.h>

#include "platform/host.h"
#include "platform/posix/console_output.h"
#include "platform/posix/host_dos.h"
#include "platform/posix/posix_console.h"
#include "platform/posix/terminal_screen.h"
#include "platform/posix/write_all.h"
#include "platform/screen_video.h"

namespace kavronel::platform {

void WriteStandard(StandardStream stream, std::string_view bytes) {
  WriteAllTo(stream == StandardStream::kOutput ? STDOUT_FILENO : STDERR_FILENO, bytes.data(),
             bytes.size());
}

int RunOnHost(int (*body)(Dos& dos, Video& video, Console& console)) {
  ConsoleOutput output(STDOUT_FILENO);
  HostDos dos(&output);
  TerminalScreen terminal(output, STDIN_FILENO);
  ScreenVideo video(output, terminal);
  PosixConsole console(output);
  return body(dos, video, console);
}

}  // namespace kavronel::platform
