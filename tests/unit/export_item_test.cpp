#include "generator/export_item.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace kavronel::generator {
namespace {

// The rule one character at a time: a space after a character that is not a space ends a word;
// the characters from the space that makes the count word up to the one that passes it.
struct Counted {
  std::string name;
  long count;
};
Counted CountByCharacter(std::string_view item, char previous, long count, long word) {
  std::string name;
  for (char c : item) {
    if (c == ' ' && previous != ' ') ++count;
    if (count == word) name += c;
    previous = c;
  }
  return {name, count};
}

constexpr long kWord = 3;

TEST(CountWords, GivesTheThirdWordWithTheSpacesBeforeIt) {
  struct Case {
    std::string_view item;
    char previous;
    std::string_view name;
  };
  const Case cases[] = {
      {"106137 18691 InitBufferHeap (031983D0)", 'x', " InitBufferHeap"},
      {"1   0    Name", 'x', "    Name"},  // runs of spaces count once; the name runs to the end
      {" 1 0 Name (0)", ' ', " Name"},     // a space after the last item's space starts no word
      {" 1 0 Name (0)", 'x', " 0"},        // after a letter it ends a word
      {"1 0", 'x', ""},                    // no third word
      {"12345678 1234567 12345678 x", 'x', " 12345678"},  // words across the search's steps
      {"", 'x', ""},
  };
  for (const Case& c : cases) {
    long count = 1;
    EXPECT_EQ(CountWords(c.item, c.previous, count, kWord), c.name) << c.item;
  }
}

TEST(CountWords, AgreesWithTheRuleOneCharacterAtATime) {
  std::mt19937 random(12);
  for (int round = 0; round < 20000; ++round) {
    std::string item(random() % 40, 'a');
    for (char& c : item) c = random() % 3 == 0 ? ' ' : static_cast<char>('a' + random() % 26);
    const char previous = random() % 2 ? ' ' : 'z';
    const long start = 1 + static_cast<long>(random() % 4);
    const Counted expected = CountByCharacter(item, previous, start, kWord);
    long count = start;
    const std::string_view name = CountWords(item, previous, count, kWord);
    // The count may stop once it has passed the word.
    EXPECT_EQ(std::min(count, kWord + 1), std::min(expected.count, kWord + 1)) << item;
    if (start < kWord) {
      EXPECT_EQ(name, expected.name) << '"' << item << '"';
    }
  }
}

}  // namespace
}  // namespace kavronel::generator
