#include "platform/windows/write_all.h"

#include <windows.h>

#include <algorithm>

namespace kavronel::platform {

std::size_t WriteAll(void* handle, const void* bytes, std::size_t count) {
  const auto* next = static_cast<const char*>(bytes);
  std::size_t written = 0;
  while (written < count) {
    // WriteFile takes a DWORD; a pipe or the console may take less than asked anyway.
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(count - written, 1 << 20));
    DWORD step = 0;
    if (!WriteFile(handle, next + written, chunk, &step, nullptr)) break;
    if (step == 0) {
      SetLastError(ERROR_HANDLE_DISK_FULL);
      break;
    }
    written += step;
  }
  return written;
}

}  // namespace kavronel::platform
