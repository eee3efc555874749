// The procedure name, V, of each declaration of a module set, settled in two passes that copy no
// name: first every legal export name keeps itself, unless a module's name or a name before it
// has it ignoring case; then each other export gets a made name, its decoration dropped and its
// other characters made legal, kept apart from every name before by "_2", "_3" ... A name is
// known by the declaration it belongs to and, for a made one, its number alone: the text is
// made again whenever it is asked for.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "exports/module_name.h"
#include "exports/vb_identifier.h"

namespace kavronel::exports {

// What a declaration is of: a named export, or one by ordinal only.
struct DeclaredExport {
  std::string_view name;  // empty for one by ordinal only
  std::uint64_t ordinal = 0;
  bool byOrdinal = false;
  bool identifier = false;  // whether name is a Visual Basic identifier (IsVbIdentifier)
};

// Room for any procedure name.
using NameBuffer = char[kLongestVbName];

class ProcedureNames {
 public:
  using Source = std::function<DeclaredExport(std::size_t declaration)>;

  // For count declarations in the modules' order, source telling what each is of.
  ProcedureNames(std::size_t count, const ModuleNames& modules, Source source);

  // The name of a declaration: its export's name where it keeps it, else made in room.
  std::string_view NameOf(std::size_t declaration, NameBuffer& room) const;
  // The same for a declaration whose export is known already.
  std::string_view NameOf(std::size_t declaration, const DeclaredExport& entry,
                          NameBuffer& room) const;
  bool Made(std::size_t declaration) const { return number_[declaration] != kOwn; }
  std::size_t made() const { return made_; }

 private:
  static constexpr std::uint32_t kOwn = 0;  // the export's own name; else 1 for the made name
                                            // bare, N for it with "_N"

  std::string_view MadeName(const DeclaredExport& entry, std::uint32_t number,
                            NameBuffer& room) const;
  bool Taken(std::string_view name, std::uint64_t hash) const;
  void Take(std::size_t declaration, std::uint64_t hash);

  struct Slot {
    std::uint32_t check;  // the hash's top bits, so that few names need comparing
    std::uint32_t entry;  // the declaration plus one, or 0 for none
  };

  const ModuleNames& modules_;
  Source source_;
  std::vector<std::uint32_t> number_;
  std::vector<Slot> slots_;
  std::size_t mask_ = 0;
  std::size_t made_ = 0;
  // For a made name whose bare form was taken, the number to try next, by the bare form's hash:
  // names that share one form cost one search each, not one for each number before.
  std::unordered_map<std::uint64_t, std::uint32_t> nextNumber_;
};

}  // namespace kavronel::exports
