// The console of a POSIX process: standard input and output, the terminal's keyboard, the
// signals of the run and the environment.
#pragma once

#include <signal.h>

#include <vector>

#include "platform/console.h"

namespace kavronel::platform {

class HostConsole final : public Console {
 public:
  HostConsole() = default;
  HostConsole(const HostConsole&) = delete;
  HostConsole& operator=(const HostConsole&) = delete;

  bool InputIsConsole() override;
  bool OutputIsConsole() override;
  void WriteStandardOutput(std::string_view bytes) override;
  void WriteTerminalText(std::string_view bytes, bool keepControls) override;
  bool ConsoleDrawsScreen() override;
  std::optional<std::string> Environment(const char* name) override;
  SystemVersion Version() override;
  bool InstallRunHandlers() override;
  void RemoveRunHandlers() override;
  bool TakeDivisionFault() override;
  void Pause() override;
  void DiscardPendingInput() override;
  void ReadKey() override;

 private:
  void PutBack(std::size_t count);

  std::vector<int> signals_;  // every signal the run handles, in the order of installing
  std::vector<struct sigaction> found_;
};

}  // namespace kavronel::platform
