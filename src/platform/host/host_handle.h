// An open file as the host numbers it, for every file service of the platform.
#pragma once

#include <cstdint>

namespace kavronel::platform {

// A descriptor, or a HANDLE on Windows.
using HostHandle = std::intptr_t;

}  // namespace kavronel::platform
