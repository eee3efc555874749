#include "platform/drive_map.h"

#include <utility>

#include "platform/drive_host.h"

namespace kavronel::platform {
namespace {

std::string VariableOf(std::uint8_t drive) {
  std::string variable = "KAVRONEL_DRIVE_";
  variable += DriveLetter(drive);
  return variable;
}

const char* KindWords(PathKind kind) {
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

}  // namespace

std::optional<HostPath> MappedDirectory(std::uint8_t drive) {
  if (!IsDriveNumber(drive)) return std::nullopt;
  std::optional<HostPath> value = EnvironmentPath(VariableOf(drive));
  // An empty value counts as unset, as with most path variables.
  if (value && value->empty()) return std::nullopt;
  return value;
}

std::optional<HostPath> DriveRoot(std::uint8_t drive) {
  if (!IsDriveNumber(drive)) return std::nullopt;
  std::optional<HostPath> named = MappedDirectory(drive);
  if (!named) {
    std::optional<UnmappedDrive> unmapped = UnmappedRoot(drive);
    if (!unmapped) return std::nullopt;
    named = std::move(unmapped->path);
  }
  std::optional<HostPath> root = CallableRoot(*named);
  if (!root || KindAt(*root) != PathKind::kDirectory) return std::nullopt;
  return root;
}

std::string WhyNoDrive(std::uint8_t drive) {
  if (!IsDriveNumber(drive)) return "";
  const std::string variable = VariableOf(drive);
  const std::optional<HostPath> value = MappedDirectory(drive);
  const std::optional<UnmappedDrive> unmapped = value ? std::nullopt : UnmappedRoot(drive);
  if (!value && (!unmapped || !unmapped->currentDirectory)) {
    return variable + " is not set and there is no drive " + DriveLetter(drive) + ":";
  }
  const std::optional<HostPath> root = CallableRoot(value ? *value : unmapped->path);
  const char* what = KindWords(root ? KindAt(*root) : PathKind::kUnreachable);
  if (!value) return variable + " is not set, and the current directory " + what;
  return variable + " is " + ShownHostPath(*value) + ", which " + what;
}

}  // namespace kavronel::platform
