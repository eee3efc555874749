#include <unistd.h>

#include "platform/console_output.h"
#include "platform/dos_files.h"
#include "platform/host.h"
#include "platform/host_console.h"
#include "platform/host_files.h"
#include "platform/posix/screen_host.h"
#include "platform/posix/write_all.h"
#include "platform/screen_video.h"
#include "platform/standard_error.h"

namespace kavronel::platform {

void WriteStandard(StandardStream stream, std::string_view bytes) {
  if (stream == StandardStream::kError) return WriteStandardError(bytes);
  WriteAll(STDOUT_FILENO, bytes.data(), bytes.size());
}

int RunOnHost(int (*body)(Dos& dos, Video& video, Console& console)) {
  ConsoleOutput output(STDOUT_FILENO);
  HostFiles files(&output);
  DosFiles dos(files, &output);
  TerminalScreen terminal(output, STDIN_FILENO);
  ScreenVideo video(output, terminal);
  HostConsole console(output);
  return body(dos, video, console);
}

}  // namespace kavronel::platform
