// The names of an export table that are equal but for the case of their letters, as Visual Basic
// sees them, found in two passes that hold no copy of any name. The first sifts every name into
// a bitmap by its case-folded hash, eight bits or more a name: a name whose bit is taken already
// leaves a doubt. Only the names whose bits were doubted go into an exact table in the second,
// so that a million names cost a few bytes each, and the bitmap stays small enough for the
// caches.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <vector>

#include "exports/export_table.h"

namespace kavronel::exports {

// Whether two names are equal but for the case of their ASCII letters.
bool EqualIgnoringCase(std::string_view left, std::string_view right);

class CaseFoldedNames {
 public:
  // For up to as many names as the table holds.
  explicit CaseFoldedNames(const ExportTable& table);

  // The first pass: each name that takes part, in the table's order.
  void Sift(std::string_view name);

  // Between the passes: whether two of the names sifted may be equal but for case. Only then is
  // the second pass needed.
  bool Settle();

  // The second pass, the same names in the same order: name, the table's name at index, gives
  // the index of the first name that equals it but for case, or index itself when it is the
  // first.
  std::uint32_t Add(std::uint32_t index, std::string_view name);

 private:
  struct Free {
    void operator()(void* memory) const { std::free(memory); }
  };

  bool Doubted(std::uint64_t hash) const;

  const ExportTable& table_;
  std::unique_ptr<std::uint64_t[], Free> bits_;  // by the hash's top bits
  int bitShift_ = 0;
  std::vector<std::uint32_t> doubts_;             // the bits found taken in the first pass
  std::unique_ptr<std::uint32_t[], Free> slots_;  // a name's index plus one, or 0 for none
  std::size_t mask_ = 0;
};

}  // namespace kavronel::exports
