#include "platform/host/drive_host.h"

#include <windows.h>

#include "platform/dos/drive_map.h"
#include "platform/host/windows/full_path.h"
#include "platform/host/windows/wide_text.h"
#include "platform/shared/shown.h"

namespace kavronel::platform {

std::optional<HostPath> DriveHost::Environment(const std::string& name) {
  return WideEnvironment(OemToWide(name));
}

// The Windows drive of that letter, which may not be there.
std::optional<UnmappedDrive> DriveHost::UnmappedRoot(std::uint8_t drive) {
  return UnmappedDrive{std::wstring{static_cast<wchar_t>(DriveLetter(drive)), L':', L'\\'}, false};
}

std::optional<HostPath> DriveHost::CallableRoot(const HostPath& path) {
  const std::optional<std::wstring> full = FullPath(path);
  if (!full) return std::nullopt;
  std::wstring root = Verbatim(*full);
  while (!root.empty() && root.back() == L'\\') root.pop_back();
  return root;
}

PathKind DriveHost::KindAt(const HostPath& root) {
  // A directory is asked for with a separator after it ("\\?\C:" alone is the volume), a file
  // without one (with one it would not be found at all).
  const DWORD directory = GetFileAttributesW((root + L"\\").c_str());
  if (directory != INVALID_FILE_ATTRIBUTES && (directory & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return PathKind::kDirectory;
  }
  if (GetFileAttributesW(root.c_str()) != INVALID_FILE_ATTRIBUTES) return PathKind::kOther;
  const DWORD error = GetLastError();
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? PathKind::kMissing
                                                                        : PathKind::kUnreachable;
}

std::string DriveHost::ShownPath(const HostPath& path) { return ShownWhole(WideToUtf8(path)); }

// Windows keeps a current directory for every drive ("X:" alone names it) and one for the
// process (".").
std::optional<KeptDirectory> DriveHost::CurrentDirectory(std::uint8_t drive) {
  const std::optional<std::wstring> current =
      FullPath(drive == 0 ? std::wstring(L".")
                          : std::wstring{static_cast<wchar_t>(DriveLetter(drive)), L':'});
  if (!current || current->size() < 2 || (*current)[1] != L':') return std::nullopt;
  const wchar_t letter = (*current)[0];
  if (letter > 0x7F) return std::nullopt;
  KeptDirectory kept{static_cast<char>(letter), {}};
  std::size_t start = 3;  // after "X:\"
  while (start < current->size()) {
    std::size_t end = current->find(L'\\', start);
    if (end == std::wstring::npos) end = current->size();
    if (end > start) kept.names.push_back(WideToOemLossy(current->substr(start, end - start)));
    start = end + 1;
  }
  return kept;
}

}  // namespace kavronel::platform
