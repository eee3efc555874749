#include "support/windows_run.h"

#include <utility>

#include "platform/shared/cp437.h"

namespace kavronel::support {

std::string WindowsPathOf(const std::string& hostPath) {
  if (hostPath.empty()) return "";  // an empty drive variable stays one: it counts as unset
  std::string path = "Z:" + hostPath;
  for (char& character : path) {
    if (character == '/') character = '\\';
  }
  return path;
}

std::optional<std::vector<std::string>> WineCommand(std::string_view program) {
  const std::string build = KAVRONEL_WINDOWS_BUILD;
  if (build.empty()) return std::nullopt;
  return std::vector<std::string>{build + "/wine-run", build + "/" + std::string(program)};
}

std::optional<std::string> OwnWinePrefix(std::string_view name) {
  const std::string build = KAVRONEL_WINDOWS_BUILD;
  if (build.empty()) return std::nullopt;
  return build + "/" + std::string(name);
}

std::optional<RunOptions> UnderWine(RunOptions options) {
  std::optional<std::vector<std::string>> command = WineCommand("kavronel.exe");
  if (!command) return std::nullopt;
  options.command = std::move(*command);
  options.driveC = WindowsPathOf(options.driveC);
  // Wine hands the environment to the program as Unicode from UTF-8, so a DOS text's bytes go as
  // the code page 437 characters they stand for.
  for (auto& [name, value] : options.environment) {
    value = name.starts_with("KAVRONEL_DRIVE_") ? WindowsPathOf(value) : platform::Cp437Text(value);
  }
  return options;
}

}  // namespace kavronel::support
