#include "platform/posix/drive_map.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>

#include "platform/shown.h"

namespace kavronel::platform {
namespace {

std::string VariableOf(std::uint8_t drive) {
  return std::string("KAVRONEL_DRIVE_") + static_cast<char>('A' + drive - 1);
}

// The variable's value; an empty one counts as unset, as with most path variables.
std::optional<std::string> VariableValue(std::uint8_t drive) {
  const char* value = std::getenv(VariableOf(drive).c_str());
  if (value == nullptr || *value == '\0') return std::nullopt;
  return value;
}

// The directory a valid drive would stand for, whether or not it is one.
std::optional<std::string> Named(std::uint8_t drive) {
  if (drive < 1 || drive > 26) return std::nullopt;
  if (std::optional<std::string> value = VariableValue(drive)) return value;
  if (drive == kDriveC) return ".";
  return std::nullopt;
}

}  // namespace

std::optional<std::string> DriveDirectory(std::uint8_t drive) {
  std::optional<std::string> directory = Named(drive);
  if (!directory) return std::nullopt;
  struct stat status {};
  if (stat(directory->c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) return std::nullopt;
  return directory;
}

std::string WhyNoDrive(std::uint8_t drive) {
  if (drive < 1 || drive > 26) return "";
  const std::string variable = VariableOf(drive);
  const std::optional<std::string> value = VariableValue(drive);
  const char letter = static_cast<char>('A' + drive - 1);
  if (!value && drive != kDriveC) {
    return variable + " is not set and there is no drive " + letter + ":";
  }
  struct stat status {};
  const bool found = stat(value ? value->c_str() : ".", &status) == 0;
  const std::string what = !found && errno == ENOENT ? "does not exist"
                           : !found                  ? "cannot be reached"
                                                     : "is no directory";
  if (!value) return variable + " is not set, and the current directory " + what;
  return variable + " is " + ShownWhole(*value) + ", which " + what;
}

}  // namespace kavronel::platform
