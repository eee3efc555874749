// The three standard descriptors of the process.
#pragma once

namespace kavronel::platform {

// Opens each of standard input, output and error that is closed on /dev/null, so that no file
// the run opens can take a standard descriptor's number (and receive the console's text).
void OpenClosedStandardHandles();

}  // namespace kavronel::platform
