// The names of an export table that are equal but for the case of their letters, as Visual Basic
// sees them: each name hashed once case-folded, with four bytes a slot and no copy of any name.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "exports/export_table.h"

namespace kavronel::exports {

// Whether two names are equal but for the case of their ASCII letters.
bool EqualIgnoringCase(std::string_view left, std::string_view right);

class CaseFoldedNames {
 public:
  explicit CaseFoldedNames(const ExportTable& table) : table_(table) {}

  // Adds the table's name at index and gives the index of the first name added that equals it
  // but for case, or index itself when it is the first.
  std::uint32_t Add(std::uint32_t index);

 private:
  std::size_t SlotOf(std::string_view name) const;
  void Grow();

  const ExportTable& table_;
  std::vector<std::uint32_t> slots_;  // a name's index, or kEmpty
  std::size_t count_ = 0;
};

}  // namespace kavronel::exports
