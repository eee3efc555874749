#include "platform/windows/directory_entries.h"

#include <windows.h>

#include "platform/windows/wide_text.h"

namespace kavronel::platform {

EntryMatch FindEntry(const std::wstring& directory, const std::string& component, bool ownName) {
  WIN32_FIND_DATAW data;
  HANDLE search = FindFirstFileW((directory + L"\\*").c_str(), &data);
  if (search == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    // The root of a drive has no "." and "..": when empty it lists nothing at all.
    return {error == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : error, std::nullopt};
  }
  EntryChoice choice(component, ownName);
  EntryMatch match;
  do {
    // A name that the OEM code page cannot spell names no DOS component.
    const std::optional<std::string> name = WideToOem(data.cFileName);
    if (!name) continue;
    const std::optional<std::string> before = choice.Chosen();
    choice.Consider(*name);
    if (choice.Chosen() != before) {
      match.entry = WindowsEntry{directory + L"\\" + data.cFileName, data.dwFileAttributes};
    }
  } while (!choice.Settled() && FindNextFileW(search, &data));
  const DWORD error = choice.Settled() ? ERROR_NO_MORE_FILES : GetLastError();
  FindClose(search);
  if (error != ERROR_NO_MORE_FILES) return {error, std::nullopt};
  return match;
}

HostLocation Locate(const std::wstring& root, const DosPath& path, bool forOutput) {
  HostLocation location{ERROR_SUCCESS, root, std::nullopt};
  for (std::size_t index = 0; index < path.components.size(); ++index) {
    const bool last = index + 1 == path.components.size();
    const EntryMatch match =
        FindEntry(location.directory, path.components[index], forOutput && last);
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
