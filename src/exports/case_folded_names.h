// The names of an export table that are equal but for the case of their letters, as Visual Basic
// sees them, found in two passes that hold no copy of any name. The first sifts every name into
// a bitmap by its case-folded hash, eight bits or more a name: a name whose bit is taken already
// leaves a doubt. Only the names whose bits were doubted go into an exact table in the second,
// so that a million names cost a few bytes each, and the bitmap stays small enough for the
// caches.
#pragma once

#include <array>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "exports/export_table.h"

namespace kavronel::exports {

// Whether two names are equal but for the case of their ASCII letters.
bool EqualIgnoringCase(std::string_view left, std::string_view right);
// Whether left sorts before right when the case of their ASCII letters is ignored.
bool LessIgnoringCase(std::string_view left, std::string_view right);

// A hash of a name's bytes with A to Z made a to z, so that names equal but for case hash alike.
std::uint64_t FoldedHash(std::string_view name);

class CaseFoldedNames {
 public:
  // For up to as many names as a table holds.
  explicit CaseFoldedNames(std::size_t names);

  // The first pass: each name that takes part, in the table's order.
  void Sift(std::string_view name);

  // The second pass, over the names sifted, table's names whose bits in taking are set: for
  // each that equals one before it but for case, in the table's order, twin(index, first) with
  // the index of the first such name. A twin may clear its own bit in taking.
  void FindTwins(const ExportTable& table, const std::vector<bool>& taking,
                 const std::function<void(std::uint32_t index, std::uint32_t first)>& twin);

 private:
  struct Free {
    void operator()(void* memory) const { std::free(memory); }
  };

  // The bitmap's words are fetched for a batch of names at once, their misses overlapping.
  static constexpr std::size_t kBatch = 16;

  std::uint64_t BitOf(std::uint64_t hash) const { return hash >> bitShift_; }
  void Prefetch(std::uint64_t bit) const;
  void SiftBatch();
  bool Settle();
  bool Doubted(std::uint64_t hash) const;
  std::uint32_t Add(const ExportTable& table, std::uint32_t index, std::string_view name,
                    std::uint64_t hash);

  std::unique_ptr<std::uint64_t[], Free> bits_;  // by the hash's top bits
  int bitShift_ = 0;
  std::array<std::uint64_t, kBatch> batch_{};  // bits of names sifted, not yet set
  std::size_t batched_ = 0;
  void MergeDoubts();

  std::vector<std::uint32_t> doubts_;  // the bits found taken in the first pass
  std::size_t mergeAt_ = 0;            // the length at which the list is merged next
  std::size_t doubtedNames_ = 0;       // names whose bit was taken
  std::size_t names_ = 0;
  std::unique_ptr<std::uint32_t[], Free> slots_;  // a name's index plus one, or 0 for none
  std::size_t mask_ = 0;
};

}  // namespace kavronel::exports
