#include <unistd.h>

#include "generator/export_conversion.h"
#include "platform/host_console.h"
#include "platform/host_dos.h"
#include "platform/posix/console_output.h"
#include "platform/terminal_video.h"
#include "runtime/frame.h"

int main() {
  kavronel::platform::ConsoleOutput output(STDOUT_FILENO);
  kavronel::platform::HostDos dos(&output);
  kavronel::platform::TerminalVideo video(output, STDIN_FILENO);
  kavronel::platform::HostConsole console(output);
  kavronel::runtime::Frame frame(dos, video, console);
  kavronel::generator::ExportConversion conversion(frame);
  return frame.Run(conversion);
}
