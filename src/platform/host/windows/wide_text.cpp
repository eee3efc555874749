#include "platform/host/windows/wide_text.h"

#include <windows.h>

#include <array>

#include "platform/shared/cp437.h"

namespace kavronel::platform {
namespace {

std::wstring ToWide(UINT codePage, std::string_view bytes) {
  if (bytes.empty()) return {};
  const int size = static_cast<int>(bytes.size());
  const int length = MultiByteToWideChar(codePage, 0, bytes.data(), size, nullptr, 0);
  std::wstring text(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(codePage, 0, bytes.data(), size, text.data(), length);
  return text;
}

// usedDefault is given only for a code page that has a default character (not UTF-8).
std::string FromWide(UINT codePage, std::wstring_view text, DWORD flags, BOOL* usedDefault) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int length =
      WideCharToMultiByte(codePage, flags, text.data(), size, nullptr, 0, nullptr, usedDefault);
  std::string bytes(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(codePage, flags, text.data(), size, bytes.data(), length, nullptr,
                      usedDefault);
  return bytes;
}

std::array<wchar_t, 256> MakeGlyphTable() {
  std::array<wchar_t, 256> table{};
  for (std::size_t byte = 0; byte < table.size(); ++byte) {
    // Every glyph of the table lies in the Basic Multilingual Plane: one UTF-16 unit each.
    const std::wstring glyph = Utf8ToWide(Cp437Glyph(static_cast<std::uint8_t>(byte)));
    table[byte] = glyph.empty() ? L' ' : glyph.front();
  }
  return table;
}

}  // namespace

std::wstring OemToWide(std::string_view bytes) { return ToWide(CP_OEMCP, bytes); }

std::wstring Utf8ToWide(std::string_view text) { return ToWide(CP_UTF8, text); }

std::string WideToUtf8(std::wstring_view text) { return FromWide(CP_UTF8, text, 0, nullptr); }

std::optional<std::string> WideToOem(std::wstring_view text) {
  BOOL usedDefault = FALSE;
  std::string bytes = FromWide(CP_OEMCP, text, WC_NO_BEST_FIT_CHARS, &usedDefault);
  if (usedDefault) return std::nullopt;
  return bytes;
}

std::optional<std::string> WideToAnsi(std::wstring_view text) {
  // A UTF-8 code page holds every character, and takes no best-fit flag.
  const UINT codePage = GetACP();
  if (codePage == CP_UTF8) return WideToUtf8(text);
  BOOL usedDefault = FALSE;
  std::string bytes = FromWide(codePage, text, WC_NO_BEST_FIT_CHARS, &usedDefault);
  if (usedDefault) return std::nullopt;
  return bytes;
}

std::string WideToOemLossy(std::wstring_view text) { return FromWide(CP_OEMCP, text, 0, nullptr); }

std::optional<std::wstring> WideEnvironment(const std::wstring& name) {
  SetLastError(ERROR_SUCCESS);
  const DWORD size = GetEnvironmentVariableW(name.c_str(), nullptr, 0);
  // An empty value needs no room but its terminator, and some systems report it as 0.
  if (size == 0) {
    if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
    return std::wstring();
  }
  std::wstring value(size, L'\0');
  const DWORD length = GetEnvironmentVariableW(name.c_str(), value.data(), size);
  if (length >= size) return std::nullopt;  // changed meanwhile
  value.resize(length);
  return value;
}

wchar_t Cp437WideGlyph(unsigned char byte) {
  static const std::array<wchar_t, 256> kTable = MakeGlyphTable();
  return kTable[byte];
}

}  // namespace kavronel::platform
