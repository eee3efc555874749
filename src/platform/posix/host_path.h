// From a full DOS name to the host path it stands for under its drive's directory.
#pragma once

#include <optional>
#include <string>

#include "platform/dos_path.h"

namespace kavronel::platform {

// The host entry of directory that a DOS component names: the entry whose own DOS form is the
// component, the byte-for-byte equal one first, else the first in byte order. With ownName, only
// an entry whose name raised to upper case already is the component matches: a file to be
// written is never reached through its 8.3 cut.
struct EntryMatch {
  int error = 0;  // errno of reading the directory
  std::optional<std::string> name;
};
EntryMatch FindEntry(const std::string& directory, const std::string& component,
                     bool ownName = false);

struct HostLocation {
  int error = 0;                     // errno on a directory component (ENOENT when one is missing)
  std::string directory;             // the host directory that holds the last component
  std::optional<std::string> entry;  // the host path the last component names, when it exists
};
// forOutput: the last component names a file to be written (FindEntry's ownName).
HostLocation Locate(const std::string& driveDirectory, const DosPath& path, bool forOutput);

}  // namespace kavronel::platform
