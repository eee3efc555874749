// A host path as the host's calls take it: bytes on POSIX, a "\\?\" wide path on Windows.
#pragma once

#include <string>

namespace kavronel::platform {

#ifdef _WIN32
using HostPath = std::wstring;
#else
using HostPath = std::string;
#endif

}  // namespace kavronel::platform
