// Outside text (arguments, file names, the library path, names from a DLL, host paths) as the
// programs' messages on standard error show it: as the user typed it, and never as a control.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kavronel::platform {

// How much of a text a message shows before it cuts it short: enough to tell names apart, little
// enough that a line of several stays readable.
inline constexpr std::size_t kShownLength = 40;

// The printable characters of valid UTF-8 as they are; every byte that is no valid UTF-8, every
// control character (C0, DEL, C1) and every character that reorders or hides text (the bidi
// controls and marks, the zero-width ones, the line and paragraph separators, the byte order
// mark) as \xNN of its bytes, so that nothing from outside breaks the line, reaches a terminal
// as a control or makes the line read other than it is. A text longer than longest bytes is cut
// short after a whole character ("...").
std::string Shown(std::string_view text, std::size_t longest = kShownLength);

// The whole text, however long.
inline std::string ShownWhole(std::string_view text) { return Shown(text, text.size()); }

// A DOS name or component (bytes in the DOS code page: code page 437 on POSIX, the OEM code page
// on Windows) shown whole as the characters it stands for. Each host folder gives the
// definition (posix/shown.cpp, windows/shown.cpp).
std::string ShownDosName(std::string_view bytes);

}  // namespace kavronel::platform
