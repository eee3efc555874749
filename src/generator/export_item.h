// The words of an export item, as the conversion counts them.
#pragma once

#include <cstddef>
#include <string_view>

namespace kavronel::generator {

// Counts the words of item on from fieldCount: a space ends a word only after a character that
// is not a space, previous being the character before the item. Gives the characters counted
// while the count was word (the word with the run of spaces before it); the count only grows, so
// they are one run of the item. The count may stop once it has passed word.
std::string_view CountWords(std::string_view item, char previous, long& fieldCount, long word);

}  // namespace kavronel::generator
