// The string operations the conversion uses on texts. Positions count from 1, as the conversion
// counts them.
#pragma once

#include <cstddef>
#include <string_view>

#include "textio/text.h"

namespace kavronel::textio {

// target := the characters of source from position start to its end.
void AssignFrom(Text& target, const Text& source, std::size_t start);
// target := the first count characters of source; a negative count is error 5.
void AssignLeft(Text& target, const Text& source, long count);
// Overwrites target in place from position start on, never past its end; a start below 1 is
// error 5.
void OverwriteFrom(Text& target, long start, std::string_view bytes);
// The bytes appended to target as if one at a time: the first that does not fit decides, past
// the string space error 14, past the longest text error 5.
void AppendBytes(Text& target, std::string_view bytes);
// target := source less its leading and then its trailing spaces.
void AssignTrimmed(Text& target, const Text& source);
bool Contains(const Text& text, std::string_view pattern);

}  // namespace kavronel::textio
