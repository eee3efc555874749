// The Windows build of kavronel, run under Wine from the Linux tests: the same drives, named as
// Wine's Z: drive names the host's root.
#pragma once

#include <optional>
#include <string>

#include "support/run_binary.h"

namespace kavronel::support {

// The options that run kavronel.exe under the Windows build's Wine wrapper instead of the Linux
// program, with every drive variable given as its Windows path; none when the tests were built
// without a Windows build to compare with.
std::optional<RunOptions> UnderWine(RunOptions options);

// The Windows path of a host path under Wine.
std::string WindowsPathOf(const std::string& hostPath);

}  // namespace kavronel::support
