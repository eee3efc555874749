#include "exports/procedure_names.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>

#include "exports/case_folded_names.h"
#include "exports/made_name.h"
#include "exports/vb_identifier.h"

namespace kavronel::exports {
namespace {

constexpr std::string_view kOrdinalName = "Ordinal_";

std::uint32_t CheckOf(std::uint64_t hash) { return static_cast<std::uint32_t>(hash >> 32); }

// The words a Declare statement gives a meaning of its own, legal as names elsewhere.
bool IsDeclareWord(std::string_view name) {
  for (const std::string_view word : {"Lib", "Alias", "PtrSafe"}) {
    if (EqualIgnoringCase(name, word)) return true;
  }
  return false;
}

bool IsReservedHere(std::string_view name) { return IsVbReservedWord(name) || IsDeclareWord(name); }

}  // namespace

ProcedureNames::ProcedureNames(std::size_t count, const ModuleNames& modules, Source source)
    : modules_(modules), source_(std::move(source)), number_(count, kOwn) {
  const std::size_t slots = std::bit_ceil(std::max<std::size_t>(16, 2 * count));
  slots_.assign(slots, Slot{0, 0});
  mask_ = slots - 1;
  // First pass: the legal names that keep themselves; every other declaration is marked for a
  // made name.
  for (std::size_t d = 0; d < count; ++d) {
    const DeclaredExport entry = source_(d);
    const std::uint64_t hash = FoldedHash(entry.name);
    if (entry.identifier && !IsDeclareWord(entry.name) && !modules_.Holds(entry.name) &&
        !Taken(entry.name, hash)) {
      Take(d, hash);
    } else {
      number_[d] = 1;
    }
  }
  NameBuffer room;
  for (std::size_t d = 0; d < count; ++d) {
    if (number_[d] == kOwn) continue;
    ++made_;
    const DeclaredExport entry = source_(d);
    const std::string_view bare = MadeName(entry, 1, room);
    std::uint64_t hash = FoldedHash(bare);
    std::uint32_t number = 1;
    if (IsReservedHere(bare) || modules_.Holds(bare) || Taken(bare, hash)) {
      const auto next = nextNumber_.try_emplace(hash, 2).first;
      for (number = next->second;; ++number) {
        const std::string_view name = MadeName(entry, number, room);
        hash = FoldedHash(name);
        if (!IsReservedHere(name) && !modules_.Holds(name) && !Taken(name, hash)) break;
      }
      next->second = number + 1;
    }
    number_[d] = number;
    Take(d, hash);
  }
}

std::string_view ProcedureNames::MadeName(const DeclaredExport& entry, std::uint32_t number,
                                          NameBuffer& room) const {
  char suffix[1 + 10];
  std::size_t suffixLength = 0;
  if (number != 1) {
    suffix[0] = '_';
    suffixLength =
        1 + static_cast<std::size_t>(std::to_chars(suffix + 1, suffix + sizeof suffix, number).ptr -
                                     (suffix + 1));
  }
  std::size_t length = 0;
  if (entry.byOrdinal) {
    std::memcpy(room, kOrdinalName.data(), kOrdinalName.size());
    length = static_cast<std::size_t>(
        std::to_chars(room + kOrdinalName.size(), room + sizeof room, entry.ordinal).ptr - room);
  } else {
    length = PutMadeName(Undecorated(entry.name), kLongestVbName - suffixLength, room);
  }
  std::memcpy(room + length, suffix, suffixLength);
  return {room, length + suffixLength};
}

std::string_view ProcedureNames::NameOf(std::size_t declaration, NameBuffer& room) const {
  return NameOf(declaration, source_(declaration), room);
}

std::string_view ProcedureNames::NameOf(std::size_t declaration, const DeclaredExport& entry,
                                        NameBuffer& room) const {
  const std::uint32_t number = number_[declaration];
  return number == kOwn ? entry.name : MadeName(entry, number, room);
}

bool ProcedureNames::Taken(std::string_view name, std::uint64_t hash) const {
  NameBuffer room;
  for (std::size_t slot = hash & mask_; slots_[slot].entry != 0; slot = (slot + 1) & mask_) {
    if (slots_[slot].check == CheckOf(hash) &&
        EqualIgnoringCase(NameOf(slots_[slot].entry - 1, room), name)) {
      return true;
    }
  }
  return false;
}

void ProcedureNames::Take(std::size_t declaration, std::uint64_t hash) {
  std::size_t slot = hash & mask_;
  while (slots_[slot].entry != 0) slot = (slot + 1) & mask_;
  slots_[slot] = {CheckOf(hash), static_cast<std::uint32_t>(declaration + 1)};
}

}  // namespace kavronel::exports
