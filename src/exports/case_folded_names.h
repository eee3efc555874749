// The names of an export table that are equal but for the case of their letters, as Visual Basic
// sees them: each name hashed once case-folded into a table of four-byte slots, at least two a
// name, that holds no copy of any name. The table is sized once and its pages are zero until a
// name lands there, so that many names sharing one string cost next to nothing.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "exports/export_table.h"

namespace kavronel::exports {

// Whether two names are equal but for the case of their ASCII letters.
bool EqualIgnoringCase(std::string_view left, std::string_view right);

class CaseFoldedNames {
 public:
  // For up to as many names as the table holds.
  explicit CaseFoldedNames(const ExportTable& table);

  // Adds name, the table's name at index, and gives the index of the first name added that
  // equals it but for case, or index itself when it is the first.
  std::uint32_t Add(std::uint32_t index, std::string_view name);

 private:
  struct Free {
    void operator()(std::uint32_t* slots) const { std::free(slots); }
  };

  const ExportTable& table_;
  std::unique_ptr<std::uint32_t[], Free> slots_;  // a name's index plus one, or 0 for none
  std::size_t mask_ = 0;
};

}  // namespace kavronel::exports
