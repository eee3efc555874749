#include "generator/export_item.h"

#include <cstdint>
#include <cstring>

#include "platform/shared/byte_chunk.h"

namespace kavronel::generator {

// Sixteen bytes at a time: a space ends a word when the byte before it is no space, so the first
// space of each run counts. The count stops once it has passed word, as nothing after that
// changes what is given.
std::string_view CountWords(std::string_view item, char previous, long& fieldCount, long word) {
  using platform::kChunkBytes;
  const auto spacesIn = [](const char* at) {
    return platform::MaskOf(platform::LoadChunk(at) == ' ');
  };
  long count = fieldCount;
  std::size_t first = item.size();
  std::uint32_t spaceBefore = previous == ' ' ? 1 : 0;
  for (std::size_t at = 0; at < item.size(); at += kChunkBytes) {
    const std::size_t rest = item.size() - at;
    std::uint32_t spaces;
    if (rest >= kChunkBytes) {
      spaces = spacesIn(item.data() + at);
    } else if (item.size() >= kChunkBytes) {
      spaces = spacesIn(item.data() + item.size() - kChunkBytes) >> (kChunkBytes - rest);
    } else {
      char padded[kChunkBytes];
      std::memset(padded, 'x', sizeof padded);  // past the item: no spaces
      std::memcpy(padded, item.data(), item.size());
      spaces = spacesIn(padded);
    }
    for (std::uint32_t ends = spaces & ~(spaces << 1 | spaceBefore); ends != 0; ends &= ends - 1) {
      const std::size_t p = at + platform::FirstFlagged(ends);
      ++count;
      if (count == word) first = p;
      if (count == word + 1) {
        fieldCount = count;
        return first < p ? item.substr(first, p - first) : std::string_view();
      }
    }
    spaceBefore = spaces >> (kChunkBytes - 1) & 1;
  }
  fieldCount = count;
  return item.substr(first);
}

}  // namespace kavronel::generator
