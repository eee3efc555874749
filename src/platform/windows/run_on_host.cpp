#include <windows.h>

#include "platform/host.h"
#include "platform/windows/console_video.h"
#include "platform/windows/windows_console.h"
#include "platform/windows/windows_dos.h"

namespace kavronel::platform {

int RunOnHost(int (*body)(Dos& dos, Video& video, Console& console)) {
  WindowsConsole console;  // first: it stands NUL in for a missing standard handle
  WindowsDos dos;
  ConsoleVideo video(GetStdHandle(STD_OUTPUT_HANDLE));
  return body(dos, video, console);
}

}  // namespace kavronel::platform
