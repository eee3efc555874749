#include "exports/case_folded_names.h"

#include <algorithm>

namespace kavronel::exports {
namespace {

constexpr std::uint32_t kEmpty = 0xFFFFFFFF;  // no index: a name table has fewer entries
constexpr std::size_t kFirstSlots = 1024;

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

std::size_t CaseFoldedNames::SlotOf(std::string_view name) const {
  const std::size_t mask = slots_.size() - 1;
  std::size_t slot = FoldedHash(name) & mask;
  while (slots_[slot] != kEmpty && !EqualIgnoringCase(table_.NameOf(slots_[slot]), name)) {
    slot = (slot + 1) & mask;
  }
  return slot;
}

void CaseFoldedNames::Grow() {
  std::vector<std::uint32_t> old(std::max(kFirstSlots, slots_.size() * 2), kEmpty);
  old.swap(slots_);
  for (const std::uint32_t index : old) {
    if (index != kEmpty) slots_[SlotOf(table_.NameOf(index))] = index;
  }
}

std::uint32_t CaseFoldedNames::Add(std::uint32_t index) {
  if ((count_ + 1) * 2 > slots_.size()) Grow();
  const std::size_t slot = SlotOf(table_.NameOf(index));
  if (slots_[slot] != kEmpty) return slots_[slot];
  slots_[slot] = index;
  ++count_;
  return index;
}

}  // namespace kavronel::exports
