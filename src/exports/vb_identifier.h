// Whether an export's name can stand as a procedure name in a Visual Basic declaration.
#pragma once

#include <cstddef>
#include <string_view>

namespace kavronel::exports {

// Visual Basic's limit for the length of a name.
inline constexpr std::size_t kLongestVbName = 255;

// A letter, then letters, digits and underscores, and no reserved word of Visual Basic for
// Applications (in any case). Other names need an Alias clause in Visual Basic.
bool IsVbIdentifier(std::string_view name);

// Whether a name that begins with a letter is one of those reserved words, in any case.
bool IsVbReservedWord(std::string_view name);

}  // namespace kavronel::exports
