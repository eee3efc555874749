#include "platform/host/output_file.h"

namespace kavronel::platform {

template class OutputFile<OutputHost>;

}  // namespace kavronel::platform
