#include "platform/host/standard_error.h"

#include <unistd.h>

#include "platform/host/posix/write_all.h"

namespace kavronel::platform {

void WriteStandardError(std::string_view text) {
  WriteAll(STDERR_FILENO, text.data(), text.size());
}

}  // namespace kavronel::platform
