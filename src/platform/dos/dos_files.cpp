#include "platform/dos/dos_files.h"

namespace kavronel::platform {

template class DosFiles<HostFiles>;

}  // namespace kavronel::platform
