// Outside bytes (arguments, file names, the library path, names from a DLL) as the programs'
// messages on standard error show them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kavronel::platform {

// Printable ASCII as it is, every other byte escaped (\x01, \x1B, \x7F, \x9B, \xE9), so that
// nothing from outside reaches a terminal as a control; a long text cut short ("...").
std::string Shown(std::string_view bytes, std::size_t longest = 40);

// The whole text, however long.
inline std::string ShownWhole(std::string_view bytes) { return Shown(bytes, bytes.size()); }

}  // namespace kavronel::platform
