// The names kavronel-exports makes for a module and for the procedures whose export names Visual
// Basic cannot hold: the compiler's decoration dropped, and every other character made legal.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace kavronel::exports {

// An export name without the decoration a Windows compiler gives a C name: stdcall's "_name@N"
// and "name@N", fastcall's "@name@N", vectorcall's "name@@N" and cdecl's "_name" all give
// "name" (N decimal without a leading zero, name without "@"). Any other name as it is.
std::string_view Undecorated(std::string_view name);

// For a stdcall name, "_name@N" or "name@N", the N: how many bytes of arguments the procedure
// takes off the stack.
std::optional<std::uint64_t> StdcallBytes(std::string_view name);

// text made a legal Visual Basic name at most longest bytes long, at out: each character outside
// letters, digits and "_" made "_" (each byte, for text beyond ASCII), and "X" first where it
// does not begin with a letter. Gives its length.
std::size_t PutMadeName(std::string_view text, std::size_t longest, char* out);

}  // namespace kavronel::exports
