#include "platform/drive_host.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>

#include "platform/drive_map.h"
#include "platform/shown.h"

namespace kavronel::platform {

std::optional<HostPath> EnvironmentPath(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  if (value == nullptr) return std::nullopt;
  return value;
}

// Drive C: is the current directory; no other letter is a drive of the host's.
std::optional<UnmappedDrive> UnmappedRoot(std::uint8_t drive) {
  if (drive != kDriveC) return std::nullopt;
  return UnmappedDrive{".", true};
}

// The calls take a path as it is, a relative one from the current directory.
std::optional<HostPath> CallableRoot(const HostPath& path) { return path; }

PathKind KindAt(const HostPath& root) {
  struct stat status {};
  if (stat(root.c_str(), &status) != 0) {
    // A path below a file does not exist either, as Windows says of it.
    return errno == ENOENT || errno == ENOTDIR ? PathKind::kMissing : PathKind::kUnreachable;
  }
  return S_ISDIR(status.st_mode) ? PathKind::kDirectory : PathKind::kOther;
}

std::string ShownHostPath(const HostPath& path) { return ShownWhole(path); }

}  // namespace kavronel::platform
