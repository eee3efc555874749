#include "platform/host/program_arguments.h"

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

std::optional<std::string> LibraryNameOf(std::string_view argument, std::string& refused) {
  for (std::size_t i = 0; i < argument.size(); ++i) {
    if (static_cast<unsigned char>(argument[i]) < 0x80) continue;
    // The character whole where it is UTF-8, else its byte.
    std::size_t end = i + 1;
    while (end < argument.size() && end - i < 4 &&
           (static_cast<unsigned char>(argument[end]) & 0xC0) == 0x80) {
      ++end;
    }
    refused = argument.substr(i, end - i);
    return std::nullopt;
  }
  return std::string(argument);
}

}  // namespace kavronel::platform
