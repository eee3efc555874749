// Messages on standard error, which are UTF-8 text (their outside parts shown by shown.h's
// rule): on a Windows console written as UTF-16, so that the console shows their characters
// whatever its code page; anywhere else, and redirected, as their bytes. Each host folder gives
// the definition (posix/standard_error.cpp, windows/standard_error.cpp).
#pragma once

#include <string_view>

namespace kavronel::platform {

// All of text, however many calls it takes; a failure is ignored. It allocates nothing, so that
// the last line of a run short of memory still goes out.
void WriteStandardError(std::string_view text);

}  // namespace kavronel::platform
