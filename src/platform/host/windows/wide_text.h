// The one place where the program's bytes meet Windows' UTF-16: DOS names and environment values
// are bytes in the OEM code page; the screen shows code page 437 glyphs.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kavronel::platform {

// OEM bytes as UTF-16. Every byte has a form, so this never fails.
std::wstring OemToWide(std::string_view bytes);
// UTF-16 as OEM bytes, or none when a character has no exact OEM form (no best fit: a host
// name that DOS cannot spell must match nothing rather than a look-alike).
std::optional<std::string> WideToOem(std::wstring_view text);
// UTF-16 as bytes of the ANSI code page (GetACP), or none when a character has no exact form
// there, as for the OEM code page.
std::optional<std::string> WideToAnsi(std::wstring_view text);
// UTF-16 as OEM bytes, each character without an OEM form becoming the code page's default
// character, as Windows hands text to a DOS program.
std::string WideToOemLossy(std::wstring_view text);
// UTF-8 as UTF-16, as text for the console is made.
std::wstring Utf8ToWide(std::string_view text);
// UTF-16 as UTF-8, as the program keeps host text: its arguments, and host paths in messages.
std::string WideToUtf8(std::wstring_view text);
// The value of an environment variable as Windows keeps it, or none when it is unset.
std::optional<std::wstring> WideEnvironment(const std::wstring& name);
// The glyph of a code page 437 byte on the PC screen, as one UTF-16 unit.
wchar_t Cp437WideGlyph(unsigned char byte);

}  // namespace kavronel::platform
