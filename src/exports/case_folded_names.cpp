#include "exports/case_folded_names.h"

#include <algorithm>
#include <new>

namespace kavronel::exports {
namespace {

constexpr std::size_t kFirstSlots = 16;

char Folded(char character) {
  return character >= 'A' && character <= 'Z' ? static_cast<char>(character - 'A' + 'a')
                                              : character;
}

// FNV-1a over the folded bytes, its bits spread by a multiplication for the power-of-two table.
std::size_t FoldedHash(std::string_view name) {
  std::uint64_t hash = 0xCBF29CE484222325;
  for (char character : name) {
    hash = (hash ^ static_cast<unsigned char>(Folded(character))) * 0x100000001B3;
  }
  return static_cast<std::size_t>((hash * 0x9E3779B97F4A7C15) >> 32);
}

}  // namespace

bool EqualIgnoringCase(std::string_view left, std::string_view right) {
  return std::equal(left.begin(), left.end(), right.begin(), right.end(),
                    [](char a, char b) { return Folded(a) == Folded(b); });
}

CaseFoldedNames::CaseFoldedNames(const ExportTable& table) : table_(table) {
  std::size_t slots = kFirstSlots;
  while (slots < 2 * table.size()) slots *= 2;
  // calloc, not a vector: fresh zero pages that stay untouched until a name lands on them.
  slots_.reset(static_cast<std::uint32_t*>(std::calloc(slots, sizeof(std::uint32_t))));
  if (!slots_) throw std::bad_alloc();
  mask_ = slots - 1;
}

std::uint32_t CaseFoldedNames::Add(std::uint32_t index, std::string_view name) {
  std::size_t slot = FoldedHash(name) & mask_;
  for (; slots_[slot] != 0; slot = (slot + 1) & mask_) {
    const std::uint32_t other = slots_[slot] - 1;
    if (EqualIgnoringCase(table_.NameOf(other), name)) return other;
  }
  slots_[slot] = index + 1;
  return index;
}

}  // namespace kavronel::exports
