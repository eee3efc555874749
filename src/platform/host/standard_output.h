// What the console's gathered output (console_output.h) asks of the host about standard output:
// questions to the system and the raw write, nothing of when bytes go out. Each host folder gives
// the definitions (posix/standard_output.cpp, windows/standard_output.cpp).
#pragma once

#include <cstddef>
#include <optional>

#include "platform/dos/dos.h"
#include "platform/host/host_files.h"

namespace kavronel::platform {

// What standard output was found to be when the run began; it is asked once.
struct OutputFound {
  bool terminal = false;      // a terminal, or the console: where the screen is drawn
  bool drawnByCalls = false;  // the console API draws the screen there, so no byte is held for it
  bool regularFile = false;   // a file, which takes whole blocks
  // Which file it is, when the host can tell, for the handles that reach the same file. Wine gives
  // the handles a process inherits no volume serial: the file index alone then tells it.
  std::optional<FileIdentity> identity;
  bool volumeKnown = true;
};

class StandardOutput {
 public:
  // The process's standard output, as the host numbers it.
  HostHandle Handle();

  OutputFound FindOutput(HostHandle output);

  // Every byte, however many calls it takes; a failure is ignored. Async-signal-safe on POSIX.
  void WriteOutput(HostHandle output, const char* bytes, std::size_t count);

  // The last-moment flush (a signal's handler on POSIX, the console's close handler on Windows)
  // must never meet held bytes half written or half moved. The gathered output brackets each
  // write of what it holds with these; the last-moment flush runs only between them.
  static void StartHeldWrite(bool regularFile);
  static void EndHeldWrite(bool regularFile);
  // Whether the last-moment flush may go on now; each true is followed by LeaveLastFlush.
  static bool EnterLastFlush();
  static void LeaveLastFlush();
};

}  // namespace kavronel::platform
