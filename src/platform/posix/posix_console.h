// The console of a POSIX process: standard input and output, the terminal's keyboard, the
// signals of the run and the environment.
#pragma once

#include "platform/console.h"
#include "platform/posix/console_output.h"

namespace kavronel::platform {

class PosixConsole final : public Console {
 public:
  explicit PosixConsole(ConsoleOutput& output) : output_(output) {}
  PosixConsole(const PosixConsole&) = delete;
  PosixConsole& operator=(const PosixConsole&) = delete;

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
};

}  // namespace kavronel::platform
