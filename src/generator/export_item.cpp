#include "generator/export_item.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace kavronel::generator {
namespace {

static_assert(std::endian::native == std::endian::little, "bytes are taken eight to a word");

constexpr std::uint64_t kOnes = 0x0101010101010101;
constexpr std::uint64_t kLows = 0x7F7F7F7F7F7F7F7F;
constexpr std::uint64_t kSpaces = kOnes * ' ';

// The top bit of each byte of word that is a space, and no other bit.
std::uint64_t SpacesOf(std::uint64_t word) {
  const std::uint64_t x = word ^ kSpaces;
  return ~(((x & kLows) + kLows) | x | kLows);
}

}  // namespace

// Eight bytes at a time: a space ends a word when the byte before it is no space, so the first
// space of each run counts. The count stops once it has passed word, as nothing after that
// changes what is given.
std::string_view CountWords(std::string_view item, char previous, long& fieldCount, long word) {
  std::size_t first = item.size();
  std::uint64_t spaceBefore = previous == ' ' ? 0x80 : 0;
  for (std::size_t at = 0; at < item.size(); at += sizeof(std::uint64_t)) {
    std::uint64_t bytes;
    if (item.size() - at >= sizeof bytes) {
      std::memcpy(&bytes, item.data() + at, sizeof bytes);
    } else {
      bytes = kOnes * 'x';  // past the item: no spaces
      for (std::size_t i = item.size() - at; i-- > 0;) {
        bytes = bytes << 8 | static_cast<unsigned char>(item[at + i]);
      }
    }
    const std::uint64_t spaces = SpacesOf(bytes);
    for (std::uint64_t ends = spaces & ~(spaces << 8 | spaceBefore); ends != 0; ends &= ends - 1) {
      const std::size_t p = at + static_cast<std::size_t>(std::countr_zero(ends)) / 8;
      ++fieldCount;
      if (fieldCount == word) first = p;
      if (fieldCount == word + 1)
        return first < p ? item.substr(first, p - first) : std::string_view();
    }
    spaceBefore = spaces >> 56;
  }
  return item.substr(first);
}

}  // namespace kavronel::generator
