// From a full DOS name to the host path it stands for under its drive's directory.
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

// The host entry of directory that a DOS component names: the entry whose own DOS form is the
// component, the byte-for-byte equal one first, else the first in byte order.
struct EntryMatch {
  int error = 0;  // errno of reading the directory
  std::optional<std::string> name;
};
EntryMatch FindEntry(const std::string& directory, const std::string& component);

struct HostLocation {
  int error = 0;                     // errno on a directory component (ENOENT when one is missing)
  std::string directory;             // the host directory that holds the last component
  std::optional<std::string> entry;  // the host path the last component names, when it exists
};
HostLocation Locate(const std::string& driveDirectory, const DosPath& path);

}  // namespace kavronel::platform
