#include "platform/console/console_output.h"

namespace kavronel::platform {

template class ConsoleOutput<StandardOutput>;

}  // namespace kavronel::platform
