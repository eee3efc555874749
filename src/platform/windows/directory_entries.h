// From a full DOS name to the Windows entry it stands for under its drive's directory: each
// directory's entries, read with FindFirstFileW, are matched through the same 8.3 rules as on
// POSIX, and Windows' own short names are never consulted.
#pragma once

#include <optional>
#include <string>

#include "platform/dos_path.h"

namespace kavronel::platform {

// An entry of a directory, by its full "\\?\" path.
struct WindowsEntry {
  std::wstring path;
  unsigned long attributes = 0;
};

// The entry of directory that the component names, as EntryChoice chooses it among the entries'
// names in the OEM code page.
struct EntryMatch {
  unsigned long error = 0;  // the Win32 error of reading the directory
  std::optional<WindowsEntry> entry;
};
EntryMatch FindEntry(const std::wstring& directory, const std::string& component, bool ownName);

struct HostLocation {
  unsigned long error = 0;  // on a directory component (ERROR_PATH_NOT_FOUND when one is missing)
  std::wstring directory;   // the directory that holds the last component
  std::optional<WindowsEntry> entry;  // the entry the last component names, when it exists
};
// forOutput: the last component names a file to be written (FindEntry's ownName); directories
// always match through their 8.3 form.
HostLocation Locate(const std::wstring& root, const DosPath& path, bool forOutput);

}  // namespace kavronel::platform
