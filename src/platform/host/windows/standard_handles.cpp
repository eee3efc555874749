#include <windows.h>

#include <initializer_list>

#include "platform/host/host.h"
#include "platform/host/standard_error.h"
#include "platform/host/windows/write_all.h"

namespace kavronel::platform {

void OpenClosedStandardHandles() {
  for (DWORD standard : {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE}) {
    HANDLE handle = GetStdHandle(standard);
    if (handle != nullptr && handle != INVALID_HANDLE_VALUE) continue;
    HANDLE nul =
        CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (nul != INVALID_HANDLE_VALUE) SetStdHandle(standard, nul);
  }
}

void WriteStandard(StandardStream stream, std::string_view bytes) {
  if (stream == StandardStream::kError) return WriteStandardError(bytes);
  // A failed write (a closed pipe among them) is ignored.
  WriteAll(GetStdHandle(STD_OUTPUT_HANDLE), bytes);
}

}  // namespace kavronel::platform
