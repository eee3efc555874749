#include "platform/windows/directory_entries.h"

#include <windows.h>

#include "platform/dos_component.h"
#include "platform/windows/wide_text.h"

namespace kavronel::platform {
namespace {

bool IsOwnName(const std::string& name, const std::string& component) {
  if (name.size() != component.size()) return false;
  for (std::size_t at = 0; at < name.size(); ++at) {
    if (RaisedDosCharacter(name[at]) != component[at]) return false;
  }
  return true;
}

}  // namespace

EntryMatch FindEntry(const std::wstring& directory, const std::string& component, bool ownName) {
  WIN32_FIND_DATAW data;
  HANDLE search = FindFirstFileW((directory + L"\\*").c_str(), &data);
  if (search == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    // The root of a drive has no "." and "..": when empty it lists nothing at all.
    return {error == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : error, std::nullopt};
  }
  EntryMatch match;
  std::string bestName;
  do {
    const std::optional<std::string> name = WideToOem(data.cFileName);
    if (!name || !DosFormOf(*name) || *DosFormOf(*name) != component) continue;
    if (ownName && !IsOwnName(*name, component)) continue;
    const bool exact = *name == component;
    if (exact || !match.entry || *name < bestName) {
      match.entry = WindowsEntry{directory + L"\\" + data.cFileName, data.dwFileAttributes};
      bestName = *name;
      if (exact) break;
    }
  } while (FindNextFileW(search, &data));
  const DWORD error = GetLastError();
  FindClose(search);
  if (!match.entry && error != ERROR_NO_MORE_FILES && error != ERROR_SUCCESS) match.error = error;
  return match;
}

HostLocation Locate(const std::wstring& root, const DosPath& path, bool ownName) {
  HostLocation location{ERROR_SUCCESS, root, std::nullopt};
  for (std::size_t index = 0; index < path.components.size(); ++index) {
    const bool last = index + 1 == path.components.size();
    const EntryMatch match = FindEntry(location.directory, path.components[index], ownName && last);
    if (match.error != ERROR_SUCCESS) return {match.error, location.directory, std::nullopt};
    if (!match.entry) {
      if (!last) location.error = ERROR_PATH_NOT_FOUND;
      return location;
    }
    if (last) {
      location.entry = match.entry;
    } else {
      location.directory = match.entry->path;
    }
  }
  return location;
}

}  // namespace kavronel::platform
