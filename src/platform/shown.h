// Outside bytes (arguments, file names, the library path, names from a DLL) as the programs'
// messages on standard error show them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kavronel::platform {

// How much of a text a message shows before it cuts it short: enough to tell names apart, little
// enough that a line of several stays readable.
inline constexpr std::size_t kShownLength = 40;

// Printable ASCII as it is, every other byte escaped (\x01, \x1B, \x7F, \x9B, \xE9), so that
// nothing from outside reaches a terminal as a control; a long text cut short ("...").
std::string Shown(std::string_view bytes, std::size_t longest = kShownLength);

// The whole text, however long.
inline std::string ShownWhole(std::string_view bytes) { return Shown(bytes, bytes.size()); }

}  // namespace kavronel::platform
