// The console of a Windows process: standard handles, the console's keyboard, the control
// handler of the run and the environment.
#pragma once

#include "platform/console.h"
#include "platform/windows/console_output.h"

namespace kavronel::platform {

class WindowsConsole : public Console {
 public:
  explicit WindowsConsole(ConsoleOutput& output) : output_(output) {}
  WindowsConsole(const WindowsConsole&) = delete;
  WindowsConsole& operator=(const WindowsConsole&) = delete;

  bool InputIsConsole() override;
  bool OutputIsConsole() override;
  void WriteStandardOutput(std::string_view bytes) override;
  void FlushOutput() override;
  void WriteTerminalText(std::string_view bytes, bool keepControls) override;
  bool ConsoleDrawsScreen() override;
  std::optional<std::string> Environment(const char* name) override;
  SystemVersion Version() override;
  bool InstallRunHandlers() override;
  void RemoveRunHandlers() override;
  std::atomic<bool>& DivisionFault() override;
  void Pause() override;
  void DiscardPendingInput() override;
  void ReadKey() override;

 private:
  ConsoleOutput& output_;
  // Never raised: no other process can send a division fault to a Windows process.
  std::atomic<bool> divisionFault_{false};
};

// Whether a key event ends the key prompt: a key pressed that is not a lone Shift, Ctrl, Alt or
// lock key.
bool IsPromptKey(bool keyDown, unsigned short virtualKey);
// The console input mode of the key prompt, from the mode found: no line editing, no echo, and
// processed input off so that Ctrl-C and Ctrl-Break arrive as keys.
unsigned long KeyPromptMode(unsigned long found);

}  // namespace kavronel::platform
