// What the drive map asks of a host: the system's answers alone, none of the map's rules. Each
// host folder gives the definitions (posix/drive_host.cpp, windows/drive_host.cpp).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/host/host_path.h"

namespace kavronel::platform {

// What an unset letter stands for on the host; currentDirectory: the words name it so.
struct UnmappedDrive {
  HostPath path;
  bool currentDirectory = false;
};

enum class PathKind { kDirectory, kOther, kMissing, kUnreachable };

// A directory as the host keeps it for a drive: the drive's letter and the names below its root,
// each in the DOS code page as the host hands names to a DOS program.
struct KeptDirectory {
  char letter = 'C';
  std::vector<std::string> names;
};

class DriveHost {
 public:
  // The value of the environment variable name (ASCII); none when it is unset.
  std::optional<HostPath> Environment(const std::string& name);

  std::optional<UnmappedDrive> UnmappedRoot(std::uint8_t drive);

  // The path the host's calls take for a directory named path, without a closing separator;
  // none when the host cannot make one.
  std::optional<HostPath> CallableRoot(const HostPath& path);

  PathKind KindAt(const HostPath& root);

  // A path as messages show it: its bytes (UTF-8 on Windows), each outside one as \xNN.
  std::string ShownPath(const HostPath& path);

  // The current directory the host keeps for drive (1 = A:), or with 0 the process's own; none
  // where the host keeps no drives, or the directory is on none (a network path).
  std::optional<KeptDirectory> CurrentDirectory(std::uint8_t drive);
};

}  // namespace kavronel::platform
