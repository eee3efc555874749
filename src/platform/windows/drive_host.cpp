#include "platform/drive_host.h"

#include <windows.h>

#include "platform/drive_map.h"
#include "platform/shown.h"
#include "platform/windows/full_path.h"
#include "platform/windows/wide_text.h"

namespace kavronel::platform {

std::optional<HostPath> EnvironmentPath(const std::string& name) {
  return WideEnvironment(OemToWide(name));
}

// The Windows drive of that letter, which may not be there.
std::optional<UnmappedDrive> UnmappedRoot(std::uint8_t drive) {
  return UnmappedDrive{std::wstring{static_cast<wchar_t>(DriveLetter(drive)), L':', L'\\'}, false};
}

std::optional<HostPath> CallableRoot(const HostPath& path) {
  const std::optional<std::wstring> full = FullPath(path);
  if (!full) return std::nullopt;
  std::wstring root = Verbatim(*full);
  while (!root.empty() && root.back() == L'\\') root.pop_back();
  return root;
}

PathKind KindAt(const HostPath& root) {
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

std::string ShownHostPath(const HostPath& path) { return ShownWhole(WideToUtf8(path)); }

}  // namespace kavronel::platform
