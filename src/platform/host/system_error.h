// A failed host call as the host numbers it, for every file service of the platform.
#pragma once

#include <cstdint>
#include <string>

namespace kavronel::platform {

// errno, or GetLastError on Windows; 0 is none.
using SystemError = std::uint32_t;

// The host's own words for an error, as "No such file or directory".
std::string SystemErrorText(SystemError error);

}  // namespace kavronel::platform
