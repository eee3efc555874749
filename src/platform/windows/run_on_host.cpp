#include <windows.h>

#include "platform/console_output.h"
#include "platform/dos_files.h"
#include "platform/host.h"
#include "platform/host_console.h"
#include "platform/host_files.h"
#include "platform/screen_video.h"
#include "platform/standard_error.h"
#include "platform/windows/screen_host.h"
#include "platform/windows/write_all.h"

namespace kavronel::platform {

void WriteStandard(StandardStream stream, std::string_view bytes) {
  if (stream == StandardStream::kError) return WriteStandardError(bytes);
  // A failed write (a closed pipe among them) is ignored.
  WriteAll(GetStdHandle(STD_OUTPUT_HANDLE), bytes);
}

int RunOnHost(int (*body)(Dos& dos, Video& video, Console& console)) {
  ConsoleOutput output(reinterpret_cast<HostHandle>(GetStdHandle(STD_OUTPUT_HANDLE)));
  HostFiles files(&output);
  DosFiles dos(files, &output);
  ConsoleScreen screen(GetStdHandle(STD_OUTPUT_HANDLE));
  ScreenVideo video(output, screen);
  HostConsole console(output);
  return body(dos, video, console);
}

}  // namespace kavronel::platform
