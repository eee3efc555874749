// A console whose standard output is a list of the writes made to it, one entry per write call.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"

namespace kavronel::fake {

class FakeConsole : public platform::Console {
 public:
  bool InputIsConsole() override { return inputIsConsole; }
  bool OutputIsConsole() override { return outputIsConsole; }
  void WriteStandardOutput(std::string_view bytes) override { writes.emplace_back(bytes); }
  std::optional<std::string> Environment(const char* name) override {
    auto found = environment.find(name);
    if (found == environment.end()) return std::nullopt;
    return found->second;
  }

  // Everything written to standard output, in order.
  std::string Output() const {
    std::string all;
    for (const auto& write : writes) all += write;
    return all;
  }

  bool inputIsConsole = false;
  bool outputIsConsole = false;
  std::vector<std::string> writes;
  std::map<std::string, std::string> environment;
};

}  // namespace kavronel::fake
