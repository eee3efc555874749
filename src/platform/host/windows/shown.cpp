#include "platform/shared/shown.h"

#include "platform/host/windows/wide_text.h"

namespace kavronel::platform {

std::string ShownDosName(std::string_view bytes) {
  return ShownWhole(WideToUtf8(OemToWide(bytes)));
}

}  // namespace kavronel::platform
