#include "platform/host/standard_error.h"

#include <windows.h>

#include <algorithm>
#include <iterator>

#include "platform/host/windows/write_all.h"

namespace kavronel::platform {
namespace {

bool IsContinuation(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// Every unit of text to the console.
void WriteConsoleAll(HANDLE console, const wchar_t* text, DWORD count) {
  while (count > 0) {
    DWORD written = 0;
    if (WriteConsoleW(console, text, count, &written, nullptr) == 0 || written == 0) return;
    text += written;
    count -= written;
  }
}

}  // namespace

void WriteStandardError(std::string_view text) {
  HANDLE handle = GetStdHandle(STD_ERROR_HANDLE);
  DWORD mode = 0;
  if (GetConsoleMode(handle, &mode) == 0) {
    WriteAll(handle, text);
    return;
  }
  // In pieces of whole characters, each converted into a buffer of its own: no UTF-8 byte makes
  // more than one UTF-16 unit, so a piece of as many bytes as the buffer holds always fits.
  wchar_t wide[256];
  while (!text.empty()) {
    std::size_t piece = std::min(text.size(), std::size(wide));
    if (piece < text.size()) {
      std::size_t whole = piece;
      while (whole > 0 && IsContinuation(text[whole])) --whole;
      if (whole > 0) piece = whole;
    }
    const int count = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(piece), wide,
                                          static_cast<int>(std::size(wide)));
    WriteConsoleAll(handle, wide, static_cast<DWORD>(count));
    text.remove_prefix(piece);
  }
}

}  // namespace kavronel::platform
