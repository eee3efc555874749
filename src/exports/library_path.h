// The library path the listing names, from which kavronel derives the module's path and name.
#pragma once

#include <string>
#include <string_view>

namespace kavronel::exports {

// The DLL's file name without its directory, a-z raised: "lib/mathx.dll" gives "MATHX.DLL".
std::string DefaultLibraryPath(std::string_view dllFile);

// Whether kavronel can use path as the library path of its listing; a Failure says why not: the
// path must come through as item 2's text unchanged, be long enough for a module name, end in
// a three-character extension, and the module path made from it must be a DOS name of a disk
// file that kavronel's file-name rules accept.
void CheckLibraryPath(std::string_view path);

}  // namespace kavronel::exports
