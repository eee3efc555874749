#include "platform/host/drive_host.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>

#include "platform/dos/drive_map.h"
#include "platform/shared/shown.h"

namespace kavronel::platform {

std::optional<HostPath> DriveHost::Environment(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  if (value == nullptr) return std::nullopt;
  return value;
}

// Drive C: is the current directory; no other letter is a drive of the host's.
std::optional<UnmappedDrive> DriveHost::UnmappedRoot(std::uint8_t drive) {
  if (drive != kDriveC) return std::nullopt;
  return UnmappedDrive{".", true};
}

// The calls take a path as it is, a relative one from the current directory.
std::optional<HostPath> DriveHost::CallableRoot(const HostPath& path) { return path; }

PathKind DriveHost::KindAt(const HostPath& root) {
  struct stat status {};
  if (stat(root.c_str(), &status) != 0) {
    // A path below a file does not exist either, as Windows says of it.
    return errno == ENOENT || errno == ENOTDIR ? PathKind::kMissing : PathKind::kUnreachable;
  }
  return S_ISDIR(status.st_mode) ? PathKind::kDirectory : PathKind::kOther;
}

std::string DriveHost::ShownPath(const HostPath& path) { return ShownWhole(path); }

// POSIX has one current directory and no drives.
std::optional<KeptDirectory> DriveHost::CurrentDirectory(std::uint8_t /*drive*/) {
  return std::nullopt;
}

}  // namespace kavronel::platform
