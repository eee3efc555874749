// The library path the listing names, from which kavronel derives the module's path and name.
#pragma once

#include <string>
#include <string_view>

namespace kavronel::exports {

// A file's name without its directory: "lib/mathx.dll" and "c:mathx.dll" give "mathx.dll".
std::string_view FileNameOf(std::string_view file);

// The DLL's file name without its directory, a-z raised: "lib/mathx.dll" gives "MATHX.DLL".
std::string DefaultLibraryPath(std::string_view dllFile);

// A library path that kavronel can use, made from the DLL's file name for one it cannot:
// letters raised, only A-Z, 0-9 and _ kept, the first eight of them, and the file's extension
// where it is three such characters, else DLL; where that leaves nothing, a Windows device or a
// module name that is no Visual Basic identifier, LIBRARY.DLL. "libstdc++-6.dll" gives
// "LIBSTDC6.DLL".
std::string ReadyLibraryPath(std::string_view dllFile);

// Whether kavronel can use path as the library path of its listing; a Failure says why not: the
// path must come through as item 2's text unchanged, be long enough for a module name, end in
// a three-character extension, and the module path made from it must be a DOS name of a disk
// file that kavronel's file-name rules accept.
void CheckLibraryPath(std::string_view path);

}  // namespace kavronel::exports
