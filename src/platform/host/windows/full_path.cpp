#include "platform/host/windows/full_path.h"

#include <windows.h>

namespace kavronel::platform {

std::optional<std::wstring> FullPath(const std::wstring& path) {
  if (path.empty()) return std::nullopt;
  const DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (size == 0) return std::nullopt;
  std::wstring full(size, L'\0');
  const DWORD length = GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
  if (length == 0 || length >= size) return std::nullopt;
  full.resize(length);
  return full;
}

std::wstring Verbatim(std::wstring full) {
  if (full.starts_with(L"\\\\?\\") || full.starts_with(L"\\\\.\\")) return full;
  if (full.starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

std::optional<std::wstring> CallPath(const std::wstring& path) {
  if (path.starts_with(L"\\\\?\\")) return path;  // made here before, or given so
  std::optional<std::wstring> full = FullPath(path);
  if (!full) return std::nullopt;
  return Verbatim(std::move(*full));
}

std::optional<std::wstring> CallPathFrom(const std::wstring& directory,
                                         const std::wstring& relative) {
  // Below "\\?\" Windows takes a path as it is, so the join is resolved in the plain form.
  std::wstring plain = directory;
  if (plain.starts_with(L"\\\\?\\UNC\\")) {
    plain = L"\\\\" + plain.substr(8);
  } else if (plain.starts_with(L"\\\\?\\")) {
    plain = plain.substr(4);
  }
  return CallPath(plain + relative);
}

}  // namespace kavronel::platform
