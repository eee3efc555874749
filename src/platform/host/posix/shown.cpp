#include "platform/shared/shown.h"

#include "platform/shared/cp437.h"

namespace kavronel::platform {

std::string ShownDosName(std::string_view bytes) { return ShownWhole(Cp437Text(bytes)); }

}  // namespace kavronel::platform
