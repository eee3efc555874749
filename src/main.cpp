#include <unistd.h>

#include "generator/export_conversion.h"
#include "platform/posix/host_console.h"
#include "platform/posix/host_dos.h"
#include "platform/posix/terminal_video.h"
#include "runtime/frame.h"

int main() {
  kavronel::platform::HostDos dos;
  kavronel::platform::TerminalVideo video(STDOUT_FILENO, STDIN_FILENO);
  kavronel::platform::HostConsole console;
  kavronel::runtime::Frame frame(dos, video, console);
  kavronel::generator::ExportConversion conversion(frame.services());
  return frame.Run(conversion);
}
