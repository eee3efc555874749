// A console whose standard output is a list of the writes made to it, one entry per write call,
// with a keyboard that logs what was asked of it and signal handlers that can be refused.
#pragma once

#include <atomic>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/console/console.h"

namespace kavronel::support {

class FakeConsole : public platform::Console {
 public:
  bool InputIsConsole() override { return inputIsConsole; }
  bool OutputIsConsole() override { return outputIsConsole; }
  void WriteStandardOutput(std::string_view bytes) override { writes.emplace_back(bytes); }
  void FlushOutput() override { ++flushes; }
  void WriteTerminalText(std::string_view bytes, bool /*keepControls*/) override {
    writes.emplace_back(bytes);
  }
  bool ConsoleDrawsScreen() override { return drawsScreen; }
  std::optional<std::string> Environment(const char* name) override {
    auto found = environment.find(name);
    if (found == environment.end()) return std::nullopt;
    return found->second;
  }

  platform::SystemVersion Version() override { return version; }
  bool InstallRunHandlers() override {
    handlersInstalled = !refuseHandlers;
    return handlersInstalled;
  }
  void RemoveRunHandlers() override { handlersInstalled = false; }
  std::atomic<bool>& DivisionFault() override { return divisionFault; }
  void Pause() override { keyboard.push_back("pause"); }
  void DiscardPendingInput() override { keyboard.push_back("discard"); }
  void ReadKey() override {
    keyboard.push_back("key");
    outputAtKey = Output();
  }

  // Everything written to standard output, in order.
  std::string Output() const {
    std::string all;
    for (const auto& write : writes) all += write;
    return all;
  }

  bool inputIsConsole = false;
  bool outputIsConsole = false;
  bool drawsScreen = true;
  std::vector<std::string> writes;
  int flushes = 0;  // ends of the run that sent the gathered output
  std::map<std::string, std::string> environment;
  platform::SystemVersion version{5, 0};
  bool refuseHandlers = false;
  bool handlersInstalled = false;
  std::atomic<bool> divisionFault{false};  // one caught, waiting to be taken
  std::vector<std::string> keyboard;
  std::string outputAtKey;  // what standard output held when the key was read
};

}  // namespace kavronel::support
