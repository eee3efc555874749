#include "platform/dos/drive_map.h"

namespace kavronel::platform {

std::string DriveVariable(std::uint8_t drive) {
  std::string variable = "KAVRONEL_DRIVE_";
  variable += DriveLetter(drive);
  return variable;
}

const char* NoDirectoryWords(PathKind kind) {
  switch (kind) {
    case PathKind::kMissing:
      return "does not exist";
    case PathKind::kUnreachable:
      return "cannot be reached";
    case PathKind::kDirectory:
    case PathKind::kOther:
      break;
  }
  return "is no directory";
}

template class DriveMap<DriveHost>;

}  // namespace kavronel::platform
