#include "exports/listing.h"

#include <algorithm>
#include <cstdint>

#include "exports/upper_hex.h"
#include "exports/vb_identifier.h"

namespace kavronel::exports {
namespace {

constexpr std::size_t kLongestName = 255;  // Visual Basic's limit for a name
constexpr std::size_t kNamesShown = 3;

bool IsBadByte(char character) {
  const auto byte = static_cast<unsigned char>(character);
  return byte < 0x20 || byte == 0x7F || byte == ' ' || byte == ',' || byte == '"';
}

std::string Counted(std::size_t count, std::string_view noun) {
  return std::to_string(count) + " " + std::string(noun) + (count == 1 ? "" : "s");
}

// A kind of name and the first few of them, for one line on standard error.
class NameTally {
 public:
  void Add(std::string_view name) {
    if (count_++ < kNamesShown) shown_ += (shown_.empty() ? "" : ", ") + Shown(name);
  }
  std::size_t count() const { return count_; }
  std::string Sample() const { return shown_ + (count_ > kNamesShown ? ", ..." : ""); }

 private:
  std::size_t count_ = 0;
  std::string shown_;
};

std::string Row(const NamedExport& entry) {
  std::string row = std::to_string(entry.ordinal) + " " + UpperHex(entry.hint) + " ";
  row += entry.name;
  if (!entry.forwarder) return row + " (" + UpperHex(entry.address) + ")";
  if (!CarriesName(*entry.forwarder)) return row + " (forwarded)";
  return row + " (forwarded to " + std::string(*entry.forwarder) + ")";
}

bool LessIgnoringCase(std::string_view left, std::string_view right) {
  auto lower = [](char character) {
    return character >= 'A' && character <= 'Z' ? static_cast<char>(character - 'A' + 'a')
                                                : character;
  };
  return std::lexicographical_compare(left.begin(), left.end(), right.begin(), right.end(),
                                      [&](char a, char b) { return lower(a) < lower(b); });
}

// Names Visual Basic cannot tell apart, as it ignores case: "Foo/foo" per group.
NameTally CaseClashes(const std::vector<const NamedExport*>& rows) {
  std::vector<std::string_view> names;
  names.reserve(rows.size());
  for (const NamedExport* row : rows) names.push_back(row->name);
  std::stable_sort(names.begin(), names.end(), LessIgnoringCase);
  NameTally clashes;
  for (std::size_t first = 0; first < names.size();) {
    std::size_t end = first + 1;
    while (end < names.size() && !LessIgnoringCase(names[first], names[end])) ++end;
    if (end - first > 1) {
      std::string group;
      for (std::size_t i = first; i < end; ++i) {
        group += (i == first ? "" : "/") + std::string(names[i]);
      }
      clashes.Add(group);
    }
    first = end;
  }
  return clashes;
}

}  // namespace

std::string Shown(std::string_view bytes, std::size_t longest) {
  std::string shown;
  for (char character : bytes.substr(0, longest)) {
    const auto byte = static_cast<unsigned char>(character);
    if (byte >= 0x20 && byte < 0x7F) {
      shown += character;
    } else {
      shown += "\\x" + std::string(byte < 0x10 ? "0" : "") + UpperHex(byte);
    }
  }
  if (bytes.size() > longest) shown += "...";
  return shown;
}

bool CarriesName(std::string_view name) {
  return !name.empty() && name.size() <= kLongestName &&
         std::none_of(name.begin(), name.end(), IsBadByte);
}

Listing MakeListing(const ExportTable& table, std::string_view libraryPath, bool vbNamesOnly) {
  NameTally empty;
  NameTally badBytes;
  NameTally tooLong;
  NameTally notVb;
  std::vector<const NamedExport*> rows;
  for (const NamedExport& entry : table.named) {
    if (entry.name.empty()) {
      empty.Add(entry.name);
    } else if (std::any_of(entry.name.begin(), entry.name.end(), IsBadByte)) {
      badBytes.Add(entry.name);
    } else if (entry.name.size() > kLongestName) {
      tooLong.Add(entry.name);
    } else if (!IsVbIdentifier(entry.name)) {
      notVb.Add(entry.name);
      if (!vbNamesOnly) rows.push_back(&entry);
    } else {
      rows.push_back(&entry);
    }
  }

  Listing listing;
  const std::string kLineEnd = "\r\n";
  listing.bytes = "Export table" + kLineEnd;
  listing.bytes += "Exports from " + std::string(libraryPath) + kLineEnd;
  listing.bytes += "ordinal hint name" + kLineEnd + kLineEnd;
  for (const NamedExport* row : rows) listing.bytes += Row(*row) + kLineEnd;
  listing.bytes += kLineEnd;

  std::vector<std::string>& notes = listing.notes;
  if (!table.hasDirectory) {
    notes.push_back("the DLL has no export directory: the listing has no exports");
  } else if (table.named.empty()) {
    notes.push_back("the DLL exports no names: the listing has no exports");
  }
  if (table.ordinalOnly != 0) {
    notes.push_back(Counted(table.ordinalOnly, "export") +
                    " by ordinal only left out (no name to declare)");
  }
  if (empty.count() != 0) notes.push_back(Counted(empty.count(), "empty name") + " left out");
  if (badBytes.count() != 0) {
    notes.push_back(
        Counted(badBytes.count(), "name") +
        " with a control byte, space, comma or quotation mark left out: " + badBytes.Sample());
  }
  if (tooLong.count() != 0) {
    notes.push_back(Counted(tooLong.count(), "name") +
                    " longer than 255 bytes left out: " + tooLong.Sample());
  }
  if (notVb.count() != 0) {
    const bool one = notVb.count() == 1;
    notes.push_back(
        Counted(notVb.count(), "name") +
        (one ? " that is no Visual Basic identifier" : " that are no Visual Basic identifiers") +
        (vbNamesOnly ? " left out (--vb-names): "
                     : std::string(" kept; in Visual Basic ") + (one ? "it needs" : "they need") +
                           " an Alias (--vb-names leaves them out): ") +
        notVb.Sample());
  }
  const NameTally clashes = CaseClashes(rows);
  if (clashes.count() != 0) {
    notes.push_back(
        Counted(clashes.count(), "group") +
        " of names that differ only in case, which clash in Visual Basic: " + clashes.Sample());
  }
  if (table.kind == ImageKind::kPe32Plus) {
    notes.push_back(
        "a 64-bit DLL: 32-bit Visual Basic cannot load it, and 64-bit VBA needs PtrSafe "
        "declarations");
  }
  return listing;
}

}  // namespace kavronel::exports
