#include "exports/listing.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <memory>
#include <optional>

#include "exports/case_folded_names.h"
#include "exports/name_tally.h"
#include "exports/vb_identifier.h"
#include "platform/shared/hex_digits.h"
#include "platform/shared/listing_format.h"
#include "platform/shared/shown.h"

namespace kavronel::exports {
namespace {

using platform::Shown;
namespace listing = platform::listing;

constexpr std::size_t kBlock = 1 << 16;
// A row at its longest: ordinal, hint, name, " (forwarded to ", target, ")" and the line end.
constexpr std::size_t kLongestRow = 20 + 1 + 8 + 1 + kLongestVbName + 15 + kLongestVbName + 3;
// A row's words before the name: the ordinal and the hint.
constexpr long kWordsBeforeName = 2;
static_assert(kWordsBeforeName + 1 == listing::kNameWord);

// A control byte or a space, which would end the name's word, and what ends or quotes an item.
bool HasBadByte(std::string_view name) {
  for (const char character : name) {
    const auto byte = static_cast<unsigned char>(character);
    if (byte <= ' ' || byte == 0x7F || character == listing::kItemEnd ||
        character == listing::kQuotationMark) {
      return true;
    }
  }
  return false;
}

// A row's text, formatted in place at out; gives the end.
char* PutText(char* out, std::string_view text) { return std::copy(text.begin(), text.end(), out); }

char* PutRow(char* out, const NamedExport& entry) {
  out = std::to_chars(out, out + 20, entry.ordinal).ptr;
  *out++ = ' ';
  out = platform::PutHex(out, entry.hint);
  *out++ = ' ';
  out = PutText(out, entry.name);
  if (!entry.forwarder) {
    out = PutText(out, " (");
    out = platform::PutHex(out, entry.address);
    out = PutText(out, ")");
  } else if (!CarriesName(*entry.forwarder)) {
    out = PutText(out, " (forwarded)");
  } else {
    out = PutText(out, " (forwarded to ");
    out = PutText(out, *entry.forwarder);
    out = PutText(out, ")");
  }
  return PutText(out, "\r\n");
}

// The first names of each group that clash, in the order the table's names sort ignoring
// case, as "Foo/foo" each: the names of a group in the table's order, each text only as long as
// Shown can show it.
std::vector<std::string> GroupTexts(const ExportTable& table, const std::vector<bool>& kept,
                                    std::vector<std::uint32_t> firsts) {
  const std::size_t shown = std::min(firsts.size(), kNamesShown);
  std::partial_sort(firsts.begin(), firsts.begin() + static_cast<long>(shown), firsts.end(),
                    [&](std::uint32_t a, std::uint32_t b) {
                      return LessIgnoringCase(table.NameOf(a), table.NameOf(b));
                    });
  std::vector<std::string> groups(shown);
  for (std::size_t i = 0; i < table.size(); ++i) {
    if (!kept[i]) continue;
    const std::string_view name = table.NameOf(i);
    for (std::size_t group = 0; group < shown; ++group) {
      std::string& text = groups[group];
      if (text.size() <= platform::kShownLength &&
          EqualIgnoringCase(name, table.NameOf(firsts[group]))) {
        text += (text.empty() ? "" : "/") + std::string(name);
      }
    }
  }
  return groups;
}

}  // namespace

bool CarriesName(std::string_view name) {
  return !name.empty() && name.size() <= kLongestVbName && !HasBadByte(name);
}

// Which names the listing keeps, settled name by name, and the tallies of those it leaves out.
class Listing::NameClassifier : public NameVisitor {
 public:
  NameClassifier(std::vector<bool>& kept, bool vbNamesOnly)
      : kept_(kept), vbNamesOnly_(vbNamesOnly) {}

  void Count(std::size_t names) override {
    kept_.assign(names, false);
    folded.emplace(names);
  }
  void Name(std::uint32_t index, const NamedExport& entry) override {
    const std::string_view name = entry.name;
    if (entry.address == 0) {  // the loader finds no procedure there
      return unaddressed.Add(name);
    } else if (IsVbIdentifier(name)) {  // the usual name: none of the faults below
    } else if (name.empty()) {
      return empty.Add(name);
    } else if (HasBadByte(name)) {
      return badBytes.Add(name);
    } else if (name.size() > kLongestVbName) {
      return tooLong.Add(name);
    } else {
      notVb.Add(name);
      if (vbNamesOnly_) return;
    }
    if (entry.data) {  // a row kavronel declares as a procedure all the same
      data.Add(name);
      if (vbNamesOnly_) return;
    }
    kept_[index] = true;
    ++keptCount;
    folded->Sift(name);
  }

  std::size_t keptCount = 0;
  NameTally unaddressed;
  NameTally empty;
  NameTally badBytes;
  NameTally tooLong;
  NameTally notVb;
  NameTally data;
  std::optional<CaseFoldedNames> folded;  // from the count on

  bool vbNamesOnly() const { return vbNamesOnly_; }

 private:
  std::vector<bool>& kept_;
  bool vbNamesOnly_;
};

Listing::Listing(ExportTable table, std::string_view libraryPath, bool vbNamesOnly)
    : table_(std::move(table)) {
  NameClassifier classifier(kept_, vbNamesOnly);
  if (table_.size() != 0) classifier.Count(table_.size());
  for (std::uint32_t i = 0; i < table_.size(); ++i) classifier.Name(i, table_[i]);
  Settle(libraryPath, classifier);
}

Listing::Listing(std::span<const std::uint8_t> dll, std::string_view libraryPath,
                 bool vbNamesOnly) {
  NameClassifier classifier(kept_, vbNamesOnly);
  table_ = ReadExportTable(dll, classifier);
  Settle(libraryPath, classifier);
}

void Listing::Settle(std::string_view libraryPath, NameClassifier& classifier) {
  const std::string kLineEnd = "\r\n";
  head_ = std::string(listing::kTitle) + kLineEnd + std::string(listing::kHeadWords) +
          std::string(libraryPath) + kLineEnd + std::string(listing::kColumnHeader) + kLineEnd +
          kLineEnd;
  NoteImage();
  NoteLeftOut(classifier);
  SettleCaseTwins(classifier);
  if (table_.kind == ImageKind::kPe32Plus) {
    notes.push_back("a 64-bit " + std::string(table_.dll ? "DLL" : "program") +
                    ": 32-bit Visual Basic cannot load it, and 64-bit VBA needs PtrSafe "
                    "declarations (--vba7 writes them)");
  }
}

void Listing::NoteImage() {
  const std::string image = table_.dll ? "the DLL" : "the program";
  if (!table_.dll) {
    notes.push_back(
        "a program, not a DLL (its file header's DLL flag is clear): its exports are "
        "listed as a DLL's would be");
  }
  if (!table_.hasDirectory) {
    notes.push_back(image + " has no export directory: the listing has no exports");
  } else if (table_.size() == 0) {
    notes.push_back(image + " exports no names: the listing has no exports");
  }
  if (!table_.ordinalOnly.empty()) {
    notes.push_back(Counted(table_.ordinalOnly.size(), "export") +
                    " by ordinal only left out (no name to declare)");
  }
}

void Listing::NoteLeftOut(const NameClassifier& classifier) {
  const bool vbNamesOnly = classifier.vbNamesOnly();
  const NameTally& unaddressed = classifier.unaddressed;
  if (unaddressed.count() != 0) {
    notes.push_back(
        Counted(unaddressed.count(), "name") +
        " whose export address is 0 left out (no procedure to call): " + unaddressed.Sample());
  }
  const NameTally& empty = classifier.empty;
  if (empty.count() != 0) notes.push_back(Counted(empty.count(), "empty name") + " left out");
  const NameTally& badBytes = classifier.badBytes;
  if (badBytes.count() != 0) {
    notes.push_back(
        Counted(badBytes.count(), "name") +
        " with a control byte, space, comma or quotation mark left out: " + badBytes.Sample());
  }
  const NameTally& tooLong = classifier.tooLong;
  if (tooLong.count() != 0) {
    notes.push_back(Counted(tooLong.count(), "name") + " longer than " +
                    std::to_string(kLongestVbName) + " bytes left out: " + tooLong.Sample());
  }
  const NameTally& notVb = classifier.notVb;
  if (notVb.count() != 0) {
    const bool one = notVb.count() == 1;
    notes.push_back(
        Counted(notVb.count(), "name") +
        (one ? " that is no Visual Basic identifier" : " that are no Visual Basic identifiers") +
        (vbNamesOnly ? " left out (--vb-names): "
                     : std::string(" kept; in Visual Basic ") + (one ? "it needs" : "they need") +
                           " an Alias (--vba7 writes a module with one): ") +
        notVb.Sample());
  }
  const NameTally& data = classifier.data;
  if (data.count() != 0) {
    notes.push_back(Counted(data.count(), "data export") +
                    (vbNamesOnly ? " left out (--vb-names)"
                                 : std::string(" kept, though no procedure lies at ") +
                                       (data.count() == 1 ? "its address" : "their addresses") +
                                       " (--vb-names and --vba7 leave them out)") +
                    ": " + data.Sample());
  }
}

// The names that differ only in case from one before them: left out with --vb-names, else
// noted in groups.
void Listing::SettleCaseTwins(NameClassifier& classifier) {
  const bool vbNamesOnly = classifier.vbNamesOnly();
  NameTally caseTwins;                     // left out with vbNamesOnly
  std::vector<std::uint32_t> clashFirsts;  // the first name of each group that clashes
  std::vector<bool> clashing;
  if (classifier.folded) {
    classifier.folded->FindTwins(table_, kept_, [&](std::uint32_t i, std::uint32_t first) {
      if (vbNamesOnly) {
        kept_[i] = false;
        caseTwins.Add(table_.NameOf(i));
      } else {
        if (clashing.empty()) clashing.resize(table_.size());
        if (!clashing[first]) clashFirsts.push_back(first);
        clashing[first] = true;
      }
    });
  }
  if (!clashFirsts.empty()) {
    std::string sample;
    for (const std::string& group : GroupTexts(table_, kept_, clashFirsts)) {
      sample += (sample.empty() ? "" : ", ") + Shown(group);
    }
    notes.push_back(Counted(clashFirsts.size(), "group") +
                    " of names that differ only in case, which clash in Visual Basic: " + sample +
                    (clashFirsts.size() > kNamesShown ? ", ..." : ""));
  }
  if (caseTwins.count() != 0) {
    const bool one = caseTwins.count() == 1;
    notes.push_back(
        Counted(caseTwins.count(), "name") +
        (one ? " that differs only in case from one before it"
             : " that differ only in case from ones before them") +
        " left out (--vb-names), as Visual Basic cannot tell them apart: " + caseTwins.Sample());
  }
  if (table_.size() != 0 && classifier.keptCount == caseTwins.count()) {
    notes.push_back("no name is left to declare: the listing has no exports");
  }
}

void Listing::Write(const std::function<void(std::string_view)>& write) const {
  const auto block = std::make_unique<char[]>(kBlock);
  char* const start = block.get();
  write(head_);
  char* out = start;
  for (std::size_t i = 0; i < table_.size(); ++i) {
    if (!kept_[i]) continue;
    if (static_cast<std::size_t>(out - start) > kBlock - kLongestRow) {
      write({start, static_cast<std::size_t>(out - start)});
      out = start;
    }
    out = PutRow(out, table_.Row(i));
  }
  if (static_cast<std::size_t>(out - start) > kBlock - 2) {
    write({start, static_cast<std::size_t>(out - start)});
    out = start;
  }
  out = PutText(out, "\r\n");
  write({start, static_cast<std::size_t>(out - start)});
}

std::string Listing::Bytes() const {
  std::string bytes;
  Write([&](std::string_view part) { bytes += part; });
  return bytes;
}

}  // namespace kavronel::exports
