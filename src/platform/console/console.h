// Standard handles, the keyboard, signals and the environment of the process.
#pragma once

#include <atomic>
#include <optional>
#include <string>
#include <string_view>

namespace kavronel::platform {

// The version of the system the program runs on, as the original platform numbered it.
struct SystemVersion {
  int major = 0;
  int minor = 0;  // hundredths: 2.10 is {2, 10}
};

class Console {
 public:
  virtual ~Console() = default;

  virtual bool InputIsConsole() = 0;   // standard input is the console (a terminal)
  virtual bool OutputIsConsole() = 0;  // standard output is the console (a terminal)
  // The bytes of one print (or one piece of a report) for standard output; they may be gathered
  // with others and go out at a flush point. A failure is ignored.
  virtual void WriteStandardOutput(std::string_view bytes) = 0;
  // The run ends: everything gathered for standard output goes out.
  virtual void FlushOutput() = 0;
  // Text for standard output when it is a terminal not drawn on as a screen: bytes 32 to 126
  // as they are, with keepControls also CR, LF, BS, BEL and TAB, every other byte as its glyph,
  // so that the text cannot make a control sequence.
  virtual void WriteTerminalText(std::string_view bytes, bool keepControls) = 0;
  // Whether the console terminal can be drawn on as a screen (it can place its cursor).
  virtual bool ConsoleDrawsScreen() = 0;
  virtual std::optional<std::string> Environment(const char* name) = 0;

  virtual SystemVersion Version() = 0;

  // The handlers of the run: the interrupt key made harmless, the division fault caught, a
  // broken output pipe ignored, and every signal that would end the process handing the
  // terminal back before the process dies of it (one ignored at the start stays ignored). False
  // when the host refuses one.
  virtual bool InstallRunHandlers() = 0;
  // The run is over and the process about to end. The hosts leave their handlers in place: the
  // end puts the dispositions back, and an interrupt key pressed from now on is dropped by its
  // handler, not left to end a finished run after all.
  virtual void RemoveRunHandlers() = 0;
  // Up from a division fault the host caught until the run lowers it, raising the fault at its
  // next service call. Lock-free, so that a signal handler may raise it.
  virtual std::atomic<bool>& DivisionFault() = 0;

  // The keyboard of the key prompt: standard input when it is the console.
  virtual void Pause() = 0;  // a short wait, so that a key typed just before is discarded
  virtual void DiscardPendingInput() = 0;
  // Waits for one key and reads it raw: no echo, no line editing, no signal keys.
  virtual void ReadKey() = 0;
};

}  // namespace kavronel::platform
