#include "platform/posix/drive_map.h"

#include <sys/stat.h>

#include <cstdlib>

namespace kavronel::platform {

std::optional<std::string> DriveDirectory(std::uint8_t drive) {
  if (drive < 1 || drive > 26) return std::nullopt;
  const std::string variable = std::string("KAVRONEL_DRIVE_") + static_cast<char>('A' + drive - 1);
  const char* value = std::getenv(variable.c_str());
  // An empty value counts as unset, as with most path variables.
  std::string directory;
  if (value != nullptr && *value != '\0') {
    directory = value;
  } else if (drive == kDriveC) {
    directory = ".";
  } else {
    return std::nullopt;
  }
  struct stat status {};
  if (stat(directory.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) return std::nullopt;
  return directory;
}

}  // namespace kavronel::platform
