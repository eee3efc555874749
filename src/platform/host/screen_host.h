// The display of the host the build chooses, as the screen draws on it: a terminal on POSIX
// (posix/screen_host.cpp), the console window on Windows (windows/screen_host.cpp).
#pragma once

#include <memory>

#include "platform/console/console_output.h"
#include "platform/console/screen_video.h"

namespace kavronel::platform {

// The display that standard output reaches, drawn through output.
std::unique_ptr<ScreenHost> MakeScreenHost(HostConsoleOutput& output);

}  // namespace kavronel::platform
