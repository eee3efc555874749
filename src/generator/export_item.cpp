#include "generator/export_item.h"

namespace kavronel::generator {

std::string_view CountWords(std::string_view item, char previous, long& fieldCount, long word) {
  std::size_t first = item.size();
  std::size_t end = item.size();
  for (std::size_t p = item.find(' '); p != std::string_view::npos; p = item.find(' ', p)) {
    if ((p == 0 ? previous : item[p - 1]) != ' ') {
      ++fieldCount;
      if (fieldCount == word) first = p;
      if (fieldCount == word + 1) end = p;
    }
    while (++p < item.size() && item[p] == ' ') {
    }
  }
  return first < end ? item.substr(first, end - first) : std::string_view();
}

}  // namespace kavronel::generator
