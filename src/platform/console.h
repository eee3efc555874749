// Standard handles, the keyboard, signals and the environment of the process.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kavronel::platform {

class Console {
 public:
  virtual ~Console() = default;

  virtual bool InputIsConsole() = 0;   // standard input is the console (a terminal)
  virtual bool OutputIsConsole() = 0;  // standard output is the console (a terminal)
  // One write of all the bytes to standard output; a failure is ignored.
  virtual void WriteStandardOutput(std::string_view bytes) = 0;
  virtual std::optional<std::string> Environment(const char* name) = 0;
};

}  // namespace kavronel::platform
