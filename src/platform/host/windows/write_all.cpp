#include "platform/host/windows/write_all.h"

#include <windows.h>

#include <algorithm>

namespace kavronel::platform {

std::size_t WriteAll(void* handle, std::string_view bytes) {
  std::size_t written = 0;
  while (written < bytes.size()) {
    // WriteFile takes a DWORD; a pipe or the console may take less than asked anyway.
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - written, 1 << 20));
    DWORD step = 0;
    if (!WriteFile(handle, bytes.data() + written, chunk, &step, nullptr)) break;
    if (step == 0) {
      SetLastError(ERROR_HANDLE_DISK_FULL);
      break;
    }
    written += step;
  }
  return written;
}

}  // namespace kavronel::platform
