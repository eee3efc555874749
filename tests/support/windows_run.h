// The Windows build of kavronel, run under Wine from the Linux tests: the same drives, named as
// Wine's Z: drive names the host's root.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/run_binary.h"

namespace kavronel::support {

// The command that runs a program of the Windows build (such as "kavronel-exports.exe") under
// its Wine wrapper: the wrapper, then the program; none without a Windows build.
std::optional<std::vector<std::string>> WineCommand(std::string_view program);

// The options that run kavronel.exe under the Windows build's Wine wrapper instead of the Linux
// program, with every drive variable given as its Windows path; none when the tests were built
// without a Windows build to compare with.
std::optional<RunOptions> UnderWine(RunOptions options);

// A Wine prefix of a test's own in the Windows build tree, for a test that changes what a fresh
// Windows lacks (C:\Temp): wine-run takes it from KAVRONEL_WINE_PREFIX and makes it on its first
// run. None without a Windows build.
std::optional<std::string> OwnWinePrefix(std::string_view name);

// The Windows path of a host path under Wine.
std::string WindowsPathOf(const std::string& hostPath);

}  // namespace kavronel::support
