// The host this program is built for. Each host folder gives its own definitions; the build
// chooses the folder.
#pragma once

#include <string_view>

#include "platform/console/console.h"
#include "platform/console/video.h"
#include "platform/dos/dos.h"

namespace kavronel::platform {

// Each of standard input, output and error that is missing is opened on the null device, so that
// no file the run opens can take its place (and receive the console's text). The first thing the
// process does.
void OpenClosedStandardHandles();

enum class StandardStream { kOutput, kError };
// Every byte to standard output as it is (never through a text mode that would add to the line
// ends), and text to standard error as standard_error.h writes it; a failure is ignored.
void WriteStandard(StandardStream stream, std::string_view bytes);

// Sets the host's platform up, runs body on it and gives back what body returns.
int RunOnHost(int (*body)(Dos& dos, Video& video, Console& console));

}  // namespace kavronel::platform
