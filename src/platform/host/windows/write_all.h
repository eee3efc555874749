// The one way bytes are written out on Windows: stream output, the console's gathered output,
// DOS files and kavronel-exports' listing all write through here.
#pragma once

#include <cstddef>
#include <string_view>

namespace kavronel::platform {

// Writes every byte to handle (a HANDLE), however many calls it takes; gives the count written
// before a failure, which GetLastError then tells (ERROR_HANDLE_DISK_FULL for a write that took
// nothing).
std::size_t WriteAll(void* handle, std::string_view bytes);

}  // namespace kavronel::platform
