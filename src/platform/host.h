// The platform of the host this program is built for. Each host folder gives its own
// definition; the build chooses the folder.
#pragma once

#include "platform/console.h"
#include "platform/dos.h"
#include "platform/video.h"

namespace kavronel::platform {

// Sets the host's platform up, runs body on it and gives back what body returns.
int RunOnHost(int (*body)(Dos& dos, Video& video, Console& console));

}  // namespace kavronel::platform
