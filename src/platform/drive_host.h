// What the drive map asks of a host: the system's answers alone, none of the map's rules. Each
// host folder gives the definitions (posix/drive_host.cpp, windows/drive_host.cpp).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/host_path.h"

namespace kavronel::platform {

// The value of the environment variable name (ASCII); none when it is unset.
std::optional<HostPath> EnvironmentPath(const std::string& name);

// What an unset letter stands for on the host; currentDirectory: the words name it so.
struct UnmappedDrive {
  HostPath path;
  bool currentDirectory = false;
};
std::optional<UnmappedDrive> UnmappedRoot(std::uint8_t drive);

// The path the host's calls take for a directory named path, without a closing separator; none
// when the host cannot make one.
std::optional<HostPath> CallableRoot(const HostPath& path);

enum class PathKind { kDirectory, kOther, kMissing, kUnreachable };
PathKind KindAt(const HostPath& root);

// A path as messages show it: its bytes (UTF-8 on Windows), each outside one as \xNN.
std::string ShownHostPath(const HostPath& path);

}  // namespace kavronel::platform
