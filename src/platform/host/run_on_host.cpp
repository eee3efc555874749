// The run's wiring, the same on every host: the gathered output over standard output, the DOS
// file service and the screen over the host's files and display, and the console.
#include <memory>

#include "platform/console/console_output.h"
#include "platform/console/screen_video.h"
#include "platform/dos/dos_files.h"
#include "platform/host/host.h"
#include "platform/host/host_console.h"
#include "platform/host/host_files.h"
#include "platform/host/screen_host.h"

namespace kavronel::platform {

int RunOnHost(int (*body)(Dos& dos, Video& video, Console& console)) {
  StandardOutput standard;
  HostConsoleOutput output(standard, standard.Handle());
  HostFiles files(&output.Found());
  DosFiles dos(files, &output);
  const std::unique_ptr<ScreenHost> screen = MakeScreenHost(output);
  ScreenVideo video(output, *screen);
  HostConsole console(output);
  return body(dos, video, console);
}

}  // namespace kavronel::platform
