#include "platform/program_arguments.h"

namespace kavronel::platform {

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>{};
}

bool AsksHostHelp(std::string_view) { return false; }

// A DOS name is bytes, and so is a POSIX argument: nothing to convert.
std::optional<std::string> DosNameOf(std::string_view argument, std::string&) {
  return std::string(argument);
}

std::string ArgumentTextOf(std::string_view dosName) { return std::string(dosName); }

}  // namespace kavronel::platform
