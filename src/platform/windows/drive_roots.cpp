#include "platform/windows/drive_roots.h"

#include <windows.h>

#include "platform/dos_component.h"
#include "platform/shown.h"
#include "platform/windows/full_path.h"
#include "platform/windows/wide_text.h"

namespace kavronel::platform {
namespace {

constexpr std::uint8_t kDriveNumberC = 3;  // 1 = A:

wchar_t DriveLetter(std::uint8_t drive) { return static_cast<wchar_t>(L'A' + drive - 1); }

// An empty value counts as unset, as with most path variables.
std::optional<std::wstring> DriveVariable(std::uint8_t drive) {
  std::optional<std::wstring> value =
      WideEnvironment(std::wstring(L"KAVRONEL_DRIVE_") + DriveLetter(drive));
  if (value && value->empty()) return std::nullopt;
  return value;
}

bool IsDirectory(const std::wstring& root) {
  const DWORD attributes = GetFileAttributesW((root + L"\\").c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace

std::optional<std::wstring> DriveRoot(std::uint8_t drive) {
  if (drive < 1 || drive > 26) return std::nullopt;
  std::optional<std::wstring> full;
  if (const std::optional<std::wstring> variable = DriveVariable(drive)) {
    full = FullPath(*variable);
  } else {
    full = std::wstring{DriveLetter(drive), L':', L'\\'};
  }
  if (!full) return std::nullopt;
  std::wstring root = Verbatim(*full);
  while (!root.empty() && root.back() == L'\\') root.pop_back();
  if (!IsDirectory(root)) return std::nullopt;
  return root;
}

std::string WhyNoDrive(std::uint8_t drive) {
  if (drive < 1 || drive > 26) return "";
  const std::string letter(1, static_cast<char>('A' + drive - 1));
  const std::string variable = "KAVRONEL_DRIVE_" + letter;
  const std::optional<std::wstring> value = DriveVariable(drive);
  if (!value) return variable + " is not set and there is no drive " + letter + ":";
  const std::optional<std::wstring> full = FullPath(*value);
  // The path as it stands: with a separator after it, a file would not be found at all.
  const DWORD attributes =
      full ? GetFileAttributesW(Verbatim(*full).c_str()) : INVALID_FILE_ATTRIBUTES;
  const DWORD error = GetLastError();
  const char* what = attributes != INVALID_FILE_ATTRIBUTES ? "which is no directory"
                     : error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND
                         ? "which does not exist"
                         : "which cannot be reached";
  return variable + " is " + ShownWhole(WideToUtf8(*value)) + ", " + what;
}

std::uint8_t CurrentDriveNumber() {
  if (DriveVariable(kDriveNumberC)) return kDriveNumberC - 1;
  const std::optional<std::wstring> current = FullPath(L".");
  if (current && current->size() >= 2 && (*current)[1] == L':') {
    const wchar_t letter = (*current)[0];
    if (letter >= L'A' && letter <= L'Z') return static_cast<std::uint8_t>(letter - L'A');
    if (letter >= L'a' && letter <= L'z') return static_cast<std::uint8_t>(letter - L'a');
  }
  return kDriveNumberC - 1;  // a network path has no drive letter; C: stands in
}

std::string CurrentDirectoryOf(std::uint8_t drive) {
  // A drive that a variable maps, or every drive when C: is mapped, stays at its root.
  if (drive < 1 || drive > 26 || DriveVariable(kDriveNumberC) || DriveVariable(drive)) return "";
  const std::optional<std::wstring> current = FullPath(std::wstring{DriveLetter(drive), L':'});
  if (!current || current->size() <= 3) return "";
  std::string directory;
  std::size_t start = 3;  // after "X:\"
  while (start < current->size()) {
    std::size_t end = current->find(L'\\', start);
    if (end == std::wstring::npos) end = current->size();
    const std::wstring name = current->substr(start, end - start);
    start = end + 1;
    if (name.empty()) continue;
    // A component that DOS cannot spell keeps its bytes, so that a name below it is not found.
    const std::string bytes = WideToOemLossy(name);
    const std::optional<std::string> form = DosFormOf(bytes);
    if (!directory.empty()) directory += '\\';
    directory += form ? *form : bytes;
  }
  return directory;
}

}  // namespace kavronel::platform
