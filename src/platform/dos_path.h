// A full DOS name taken apart into its drive and components, the same on every host.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kavronel::platform {

// "C:\TEMP\TEMP.EXP" taken apart: drive 3 (1 = A:) and the components TEMP and TEMP.EXP.
struct DosPath {
  std::uint8_t drive = 0;
  std::vector<std::string> components;  // at least one; the last names the file
};

// None unless the name is a drive, a colon and an absolute path whose components are each
// already in their 8.3 form, none empty, ".", "..", or holding a wildcard.
std::optional<DosPath> SplitFullName(std::string_view fullName);

}  // namespace kavronel::platform
