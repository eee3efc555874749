// The console of the process on the host that the build chooses: standard input and output, the
// keyboard of the terminal or console, the signals or control handler of the run, and the
// environment, over the gathered console output. The steps every host takes alike are in
// host_console.cpp; each host folder gives the rest (posix/host_console.cpp,
// windows/host_console.cpp).
#pragma once

#include "platform/console/console.h"
#include "platform/console/console_output.h"

namespace kavronel::platform {

// The system the host stands for: new enough for every check of the start.
inline constexpr SystemVersion kHostVersion{5, 0};

class HostConsole final : public Console {
 public:
  explicit HostConsole(HostConsoleOutput& output) : output_(output) {}
  HostConsole(const HostConsole&) = delete;
  HostConsole& operator=(const HostConsole&) = delete;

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
  // The host's wait for one key, once everything shows.
  void WaitForKey();

  HostConsoleOutput& output_;
};

}  // namespace kavronel::platform
