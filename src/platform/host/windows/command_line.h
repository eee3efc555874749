// A Windows command line split into its arguments by the C runtime's rules, the ones a wmain
// program is given, without shell32's CommandLineToArgvW.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kavronel::platform {

// Every argument, the program's own name first. The name ends at the first blank, or inside
// quotes at the closing one; after it, 2n backslashes and a quote are n backslashes and a quote
// that opens or closes a quoted part, 2n+1 are n and a literal quote, "" inside quotes is a
// literal quote, and other backslashes are themselves.
std::vector<std::wstring> SplitCommandLine(std::wstring_view line);

}  // namespace kavronel::platform
