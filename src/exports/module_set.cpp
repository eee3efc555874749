#include "exports/module_set.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <memory>

#include "exports/made_name.h"
#include "exports/name_tally.h"
#include "exports/vb_identifier.h"
#include "platform/shared/hex_digits.h"
#include "platform/shared/shown.h"

namespace kavronel::exports {
namespace {

constexpr std::uint64_t kLargestOrdinal = 65535;  // "#N" in an Alias goes no higher
constexpr std::uint64_t kMostStdcallBytes = 240;  // 60 parameters
constexpr std::size_t kBlock = 1 << 16;

// The bytes an Alias's string can hold: printable ASCII but the quotation mark, which would end
// it.
constexpr auto kAliasBytes = [] {
  std::array<bool, 256> held{};
  for (int byte = 0x20; byte < 0x7F; ++byte) held[static_cast<std::size_t>(byte)] = byte != '"';
  return held;
}();

bool HasBadByte(std::string_view name) {
  bool held = true;
  for (const char character : name) held &= kAliasBytes[static_cast<unsigned char>(character)];
  return !held;
}

std::string OrdinalAlias(std::uint64_t ordinal) { return "#" + std::to_string(ordinal); }

}  // namespace

// Which exports are declared, settled name by name as the reader checks them, and the tallies of
// those left out.
class ModuleSet::Classifier : public NameVisitor {
 public:
  Classifier(std::vector<std::string_view>& named, std::vector<bool>& identifiers)
      : named_(named), identifiers_(identifiers) {}

  void Count(std::size_t names) override { named_.reserve(names); }
  void Name(std::uint32_t, const NamedExport& entry) override {
    const std::string_view name = entry.name;
    if (entry.address == 0) return unaddressed.Add(name);
    if (entry.data) return data.Add(name);
    // The usual name: none of the faults below.
    if (IsVbIdentifier(name)) {
      identifiers_.push_back(true);
      return named_.push_back(name);
    }
    if (name.empty()) return empty.Add(name);
    if (name.front() == '#') return ordinalLike.Add(name);
    if (HasBadByte(name)) return badBytes.Add(name);
    if (!AliasFits(name)) return tooLong.Add(name);
    identifiers_.push_back(false);
    named_.push_back(name);
  }
  void Ordinals(const std::vector<OrdinalExport>& exports, std::vector<std::uint64_t>& declared) {
    for (const OrdinalExport& entry : exports) {
      if (entry.data) {
        data.Add(OrdinalAlias(entry.ordinal));
      } else if (entry.ordinal > kLargestOrdinal) {
        largeOrdinals.Add(OrdinalAlias(entry.ordinal));
      } else {
        declared.push_back(entry.ordinal);
      }
    }
  }

  NameTally unaddressed;
  NameTally data;
  NameTally empty;
  NameTally ordinalLike;
  NameTally badBytes;
  NameTally tooLong;
  NameTally largeOrdinals;

 private:
  std::vector<std::string_view>& named_;
  std::vector<bool>& identifiers_;
};

ModuleSet::ModuleSet(std::span<const std::uint8_t> dll, const Dialect& dialect)
    : dialect_(&dialect) {
  Classifier classifier(named_, identifiers_);
  table_ = ReadExportTable(dll, classifier);
  Settle(classifier);
}

ModuleSet::ModuleSet(ExportTable table, const Dialect& dialect)
    : table_(std::move(table)), dialect_(&dialect) {
  Classifier classifier(named_, identifiers_);
  for (std::uint32_t i = 0; i < table_.size(); ++i) classifier.Name(i, table_[i]);
  Settle(classifier);
}

std::size_t ModuleSet::files() const {
  return std::max<std::size_t>(
      1, (declarations() + kDeclarationsPerModule - 1) / kDeclarationsPerModule);
}

void ModuleSet::NameModules(std::string_view stem) {
  modules_.emplace(stem, files());
  names_.emplace(declarations(), *modules_, [this](std::size_t d) { return Declared(d); });
}

void ModuleSet::Settle(Classifier& classifier) {
  classifier.Ordinals(table_.ordinalOnly, byOrdinal_);
  dataExports_ = classifier.data.count();
  const auto note = [&](const NameTally& tally, std::string_view noun, std::string_view why,
                        bool sample = true) {
    if (tally.count() == 0) return;
    if (&tally != &classifier.data) leftOut_ += tally.count();
    leftOutNotes_.push_back(Counted(tally.count(), noun) + std::string(why) +
                            (sample ? ": " + tally.Sample() : ""));
  };
  note(classifier.unaddressed, "name",
       " whose export address is 0 left out (no procedure to call)");
  note(classifier.data, "data export",
       " left out (its address lies outside the DLL's code: no procedure to call)");
  note(classifier.empty, "empty name", " left out", false);
  note(classifier.ordinalLike, "name",
       " beginning with # left out (Visual Basic reads an Alias \"#N\" as an ordinal)");
  note(classifier.badBytes, "name",
       " with a control byte, quotation mark or byte beyond ASCII left out (no Alias can hold "
       "it)");
  note(classifier.tooLong, "name", " too long for a declaration's line left out");
  note(classifier.largeOrdinals, "export",
       " by an ordinal above 65535 left out (an Alias \"#N\" goes no higher)");
}

DeclaredExport ModuleSet::Declared(std::size_t declaration) const {
  if (declaration >= named_.size()) return {{}, byOrdinal_[declaration - named_.size()], true};
  return {named_[declaration], 0, false, identifiers_[declaration]};
}

Parameters ModuleSet::ParametersOf(const DeclaredExport& entry) const {
  // Only 32-bit stdcall pops its arguments, and its decoration says how many bytes.
  if (table_.machine == Machine::kX86 && !entry.byOrdinal) {
    if (const auto bytes = StdcallBytes(entry.name);
        bytes && *bytes % 4 == 0 && *bytes <= kMostStdcallBytes) {
      return {false, *bytes / 4};
    }
  }
  return {};
}

void ModuleSet::Write(std::size_t file, std::string_view library,
                      const std::function<void(std::string_view)>& write) const {
  write("Attribute VB_Name = \"" + ModuleName(file) + "\"\r\n");
  const DeclarationWriter writer(*dialect_, library);
  const auto block = std::make_unique_for_overwrite<char[]>(kBlock);
  char* const start = block.get();
  char* out = start;
  const std::size_t end = std::min(declarations(), (file + 1) * kDeclarationsPerModule);
  NameBuffer room;
  for (std::size_t d = file * kDeclarationsPerModule; d < end; ++d) {
    if (static_cast<std::size_t>(out - start) > kBlock - DeclarationWriter::kLongest) {
      write({start, static_cast<std::size_t>(out - start)});
      out = start;
    }
    const DeclaredExport entry = Declared(d);
    const std::string alias = entry.byOrdinal ? OrdinalAlias(entry.ordinal) : std::string();
    out = writer.Put(out, names_->NameOf(d, entry, room),
                     entry.byOrdinal ? std::string_view(alias) : entry.name, ParametersOf(entry));
  }
  if (out != start) write({start, static_cast<std::size_t>(out - start)});
}

std::vector<std::string> ModuleSet::Notes() const {
  std::vector<std::string> notes;
  if (names_->made() != 0) {
    std::string sample;
    std::size_t shown = 0;
    NameBuffer room;
    for (std::size_t d = 0; d < declarations() && shown < kNamesShown; ++d) {
      if (!names_->Made(d)) continue;
      const DeclaredExport entry = Declared(d);
      sample += (shown++ == 0 ? "" : ", ") +
                platform::Shown(entry.byOrdinal ? OrdinalAlias(entry.ordinal) : entry.name) +
                " as " + platform::Shown(names_->NameOf(d, room));
    }
    notes.push_back(Counted(names_->made(), "export") +
                    " under a made name, its own in the Alias (no Visual Basic name, or one "
                    "taken ignoring case): " +
                    sample + (names_->made() > kNamesShown ? ", ..." : ""));
  }
  switch (table_.machine) {
    case Machine::kX64:
      notes.emplace_back("an x64 DLL: it loads only in 64-bit Office for x64");
      break;
    case Machine::kArm64:
      notes.emplace_back("an ARM64 DLL: it loads only in Office for ARM64");
      break;
    case Machine::kX86:
      notes.emplace_back("an x86 DLL: it loads only in 32-bit Office and VB6");
      break;
    case Machine::kOther: {
      char digits[4];
      notes.push_back("a DLL for machine 0x" +
                      std::string(digits, platform::PutHex(digits, table_.machineCode, 4)) +
                      ": neither Office nor VB6 loads it");
      break;
    }
  }
  if (table_.machine == Machine::kX86) {
    std::size_t placeholders = 0;
    for (std::size_t d = 0; d < declarations(); ++d) {
      if (ParametersOf(Declared(d)).placeholder) ++placeholders;
    }
    if (placeholders != 0) {
      notes.push_back(Counted(placeholders, "declaration") + " with the placeholder (" +
                      std::string(dialect_->placeholder) +
                      "), no stdcall decoration telling the parameters: give each its "
                      "procedure's own before calling it; a cdecl procedure raises error 49 "
                      "(Bad DLL calling convention) on every call");
    }
  }
  notes.insert(notes.end(), leftOutNotes_.begin(), leftOutNotes_.end());
  notes.push_back("module " + ModuleName(0) + ": " + Counted(declarations(), "declaration") +
                  " in " + Counted(files(), "file") + ", " + std::to_string(names_->made()) +
                  " under a made name, " + Counted(dataExports_, "data export") + " and " +
                  Counted(leftOut_, "name") + " left out");
  return notes;
}

}  // namespace kavronel::exports
