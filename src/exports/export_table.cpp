// Every read goes through Image or Sections, which check it against the end of the file and the
// section it lies in, in 64-bit arithmetic so that no field, however large, can wrap a bound.
#include "exports/export_table.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <iterator>
#include <string>

#include "exports/failure.h"
#include "exports/pe_layout.h"
#include "platform/shared/byte_chunk.h"
#include "platform/shared/hex_digits.h"

namespace kavronel::exports {
namespace {

std::string Hex(std::uint64_t value) {
  char digits[16];
  return "0x" + std::string(digits, platform::PutHex(digits, value));
}

[[noreturn]] void Fault(const std::string& what) { throw Failure(what); }

// What a read is of, put in words only when it fails, so that a sound read costs nothing.
struct What {
  const char* text;        // "the export address table", or the words before a name's number
  std::int64_t name = -1;  // the index in the export name table of the name it concerns
  std::string Words() const { return name < 0 ? text : text + std::to_string(name); }
};

class Image {
 public:
  explicit Image(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  std::uint64_t size() const { return bytes_.size(); }

  void Require(std::uint64_t offset, std::uint64_t length, What what) const {
    if (offset > size() || length > size() - offset) {
      Fault(what.Words() + " runs past the end of the file");
    }
  }
  // The bytes are read through a plain pointer, which lets the compiler make one load of them;
  // through the span's operator[] it makes one a byte.
  std::uint16_t U16(std::uint64_t offset, What what) const {
    Require(offset, 2, what);
    const std::uint8_t* const at = bytes_.data() + offset;
    return static_cast<std::uint16_t>(at[0] | at[1] << 8);
  }
  std::uint32_t U32(std::uint64_t offset, What what) const {
    Require(offset, 4, what);
    const std::uint8_t* const at = bytes_.data() + offset;
    return static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
           static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[3]) << 24;
  }
  bool Matches(std::uint64_t offset, std::string_view signature) const {
    return offset <= size() && signature.size() <= size() - offset &&
           std::memcmp(bytes_.data() + offset, signature.data(), signature.size()) == 0;
  }
  std::string_view Text(std::uint64_t offset, std::uint64_t length) const {
    return {reinterpret_cast<const char*>(bytes_.data() + offset),
            static_cast<std::size_t>(length)};
  }

 private:
  std::span<const std::uint8_t> bytes_;
};

// Where the first NUL of text lies, or npos. Names are short, and a call to memchr for each
// costs more than finding the end of most of them sixteen bytes at a time.
std::size_t NulIn(std::string_view text) {
  constexpr std::size_t kStep = platform::kChunkBytes;
  std::size_t at = 0;
  for (; at + kStep <= text.size() && at < 4 * kStep; at += kStep) {
    if (const std::uint32_t nuls = platform::MaskOf(platform::LoadChunk(text.data() + at) == 0)) {
      return at + platform::FirstFlagged(nuls);
    }
  }
  const std::size_t end = text.substr(at).find('\0');
  return end == std::string_view::npos ? end : at + end;
}

struct Section {
  std::uint32_t address;  // RVA of its start
  std::uint32_t extent;   // its size in memory (the raw size where the header gives none)
  std::uint32_t rawSize;
  std::uint32_t rawOffset;
  bool executes;  // IMAGE_SCN_MEM_EXECUTE
};

// Where an RVA's data lie in the file, how many bytes of its section follow in the file, and
// what ends them.
struct Place {
  enum class End { kSection, kSectionData, kFile };
  std::uint64_t offset;
  std::uint64_t room;
  End end;

  const char* EndText() const {
    return end == End::kSection       ? "its section"
           : end == End::kSectionData ? "the data the file holds for its section"
                                      : "the file";
  }
};

class Sections {
 public:
  // The loader demands sections in address order that do not overlap; holding them sorted,
  // the one that holds an RVA is found by a binary search.
  Sections(const Image& image, std::vector<Section> sections, std::uint32_t sizeOfHeaders)
      : image_(image), sections_(std::move(sections)), sizeOfHeaders_(sizeOfHeaders) {
    std::erase_if(sections_, [](const Section& section) { return section.extent == 0; });
    std::stable_sort(sections_.begin(), sections_.end(),
                     [](const Section& a, const Section& b) { return a.address < b.address; });
    for (std::size_t i = 1; i < sections_.size(); ++i) {
      const Section& before = sections_[i - 1];
      if (std::uint64_t{before.address} + before.extent > sections_[i].address) {
        Fault("the sections overlap at RVA " + Hex(sections_[i].address));
      }
    }
  }

  // The file offset of length bytes at rva, all of which must lie in one section's data.
  std::uint64_t Locate(std::uint32_t rva, std::uint64_t length, What what) const {
    const Place place = PlaceOf(rva, what);
    if (length > place.room) Fault(what.Words() + " runs past the end of " + place.EndText());
    return place.offset;
  }

  // Whether rva lies in a section that can execute, as a procedure's address does. Addresses
  // mostly lie in one code section: the range of RVAs found last, and what it said, are kept
  // (never holding an RVA below its start, as Holds).
  bool Executes(std::uint32_t rva) const {
    if (rva >= lastRange_ && rva - lastRange_ < lastExtent_) return lastExecutes_;
    const std::size_t index = IndexOf(rva);
    if (!Holds(index, rva)) return false;
    lastRange_ = sections_[index].address;
    lastExtent_ = sections_[index].extent;
    lastExecutes_ = sections_[index].executes;
    return lastExecutes_;
  }

  // The bytes of the NUL-terminated string at rva, which must end within its section.
  std::string_view String(std::uint32_t rva, What what) const {
    // Strings mostly follow one another: from the last one found to the end of its room, where
    // it would be placed the same, the bounds are known already.
    if (const std::uint64_t ahead = rva - std::uint64_t{lastString_}; ahead < lastRoom_) {
      const std::string_view text = image_.Text(lastOffset_ + ahead, lastRoom_ - ahead);
      if (const std::size_t end = NulIn(text); end != std::string_view::npos) {
        return text.substr(0, end);
      }
    }
    const Place place = PlaceOf(rva, what);  // room for at least one byte
    const std::string_view text = image_.Text(place.offset, place.room);
    const std::size_t end = text.find('\0');
    if (end == std::string_view::npos) {
      Fault(what.Words() + " has no terminating NUL before the end of " + place.EndText());
    }
    // Only a section's place holds for what follows: the headers' may cover a section's RVAs.
    if (Holds(recent_, rva)) {
      lastString_ = rva;
      lastOffset_ = place.offset;
      lastRoom_ = place.room;
    }
    return text.substr(0, end);
  }

 private:
  // An RVA is never held from below a section's start: its end may lie past 4 GiB.
  bool Holds(std::size_t index, std::uint32_t rva) const {
    return index < sections_.size() && rva >= sections_[index].address &&
           rva - sections_[index].address < sections_[index].extent;
  }

  // The index of the section that would hold rva, by its start: one past the last for none.
  std::size_t IndexOf(std::uint32_t rva) const {
    auto after = std::upper_bound(
        sections_.begin(), sections_.end(), rva,
        [](std::uint32_t value, const Section& section) { return value < section.address; });
    return after == sections_.begin() ? sections_.size()
                                      : static_cast<std::size_t>(after - sections_.begin()) - 1;
  }

  Place PlaceOf(std::uint32_t rva, What what) const {
    // The names, and most reads after them, lie in the section of the read before.
    if (!Holds(recent_, rva)) recent_ = IndexOf(rva);
    if (Holds(recent_, rva)) {
      const Section& section = sections_[recent_];
      const std::uint64_t within = rva - section.address;
      if (within >= section.rawSize) {
        Fault(what.Words() + " (RVA " + Hex(rva) +
              ") lies in a part of its section the file does not hold");
      }
      const bool dataEnds = section.rawSize < section.extent;
      return Bounded(section.rawOffset + within,
                     (dataEnds ? section.rawSize : section.extent) - within,
                     dataEnds ? Place::End::kSectionData : Place::End::kSection, what);
    }
    // Small images may keep data in the headers, which are mapped as they stand in the file.
    if (rva < sizeOfHeaders_) return Bounded(rva, sizeOfHeaders_ - rva, Place::End::kSection, what);
    Fault(what.Words() + " (RVA " + Hex(rva) + ") lies in no section");
  }

  Place Bounded(std::uint64_t offset, std::uint64_t room, Place::End end, What what) const {
    if (offset >= image_.size()) Fault(what.Words() + " lies past the end of the file");
    const std::uint64_t inFile = image_.size() - offset;
    return inFile < room ? Place{offset, inFile, Place::End::kFile} : Place{offset, room, end};
  }

  Image image_;
  std::vector<Section> sections_;
  std::uint32_t sizeOfHeaders_;
  mutable std::size_t recent_ = 0;       // the section of the last read, or none
  mutable std::uint32_t lastRange_ = 0;  // the section of the last address asked of, if any
  mutable std::uint32_t lastExtent_ = 0;
  mutable bool lastExecutes_ = false;
  mutable std::uint32_t lastString_ = 0;  // the RVA of the last string placed, and its place
  mutable std::uint64_t lastOffset_ = 0;
  mutable std::uint64_t lastRoom_ = 0;
};

std::vector<Section> ReadSections(const Image& image, std::uint64_t table, std::uint16_t count) {
  const What what{"the section table"};
  image.Require(table, count * std::uint64_t{pe::kSectionHeaderSize}, what);
  std::vector<Section> sections;
  sections.reserve(count);
  for (std::uint64_t i = 0; i < count; ++i) {
    const std::uint64_t header = table + i * pe::kSectionHeaderSize;
    Section section{};
    const std::uint32_t virtualSize = image.U32(header + pe::kSectionVirtualSizeField, what);
    section.address = image.U32(header + pe::kSectionAddressField, what);
    section.rawSize = image.U32(header + pe::kSectionRawSizeField, what);
    section.rawOffset = image.U32(header + pe::kSectionRawOffsetField, what);
    section.extent = virtualSize != 0 ? virtualSize : section.rawSize;
    section.executes =
        (image.U32(header + pe::kSectionCharacteristicsField, what) & pe::kSectionExecutes) != 0;
    sections.push_back(section);
  }
  return sections;
}

// Counts from the export directory are checked against the file size before any table is
// located, so that a wild count is named as such.
void RequireCount(const Image& image, std::uint32_t count, std::uint64_t entrySize,
                  const std::string& what) {
  if (count * entrySize > image.size()) {
    Fault(what + " (" + std::to_string(count) + ") is larger than the file could hold");
  }
}

constexpr What kFunctionsWhat{"the export address table"};
constexpr What kNamesWhat{"the export name table"};
constexpr What kOrdinalsWhat{"the export ordinal table"};

}  // namespace

// The export tables of an image once located: each named export is read from them on demand.
class ImageExports {
 public:
  ImageExports(const Image& image, Sections sections)
      : image_(image), sections_(std::move(sections)) {}

  std::string_view NameOf(std::size_t index) const {
    return sections_.String(image_.U32(names + 4ULL * index, kNamesWhat),
                            What{"export name ", static_cast<std::int64_t>(index)});
  }
  // All but whether the export is data.
  NamedExport Named(std::size_t index) const {
    const std::uint16_t function = image_.U16(ordinals + 2ULL * index, kOrdinalsWhat);
    if (function >= functionCount) {
      Fault("the ordinal index of export name " + std::to_string(index) + " (" +
            std::to_string(function) + ") lies outside the export address table (" +
            std::to_string(functionCount) + " entries)");
    }
    NamedExport entry;
    entry.ordinal = std::uint64_t{base} + function;
    entry.hint = static_cast<std::uint32_t>(index);
    entry.name = NameOf(index);
    entry.address = Address(function);
    if (Forwarded(entry.address)) {
      entry.forwarder = sections_.String(
          entry.address, What{"the forwarder of export name ", static_cast<std::int64_t>(index)});
    }
    return entry;
  }
  // The same, telling data from procedures.
  NamedExport Classified(std::size_t index) const {
    NamedExport entry = Named(index);
    entry.data = !entry.forwarder && entry.address != 0 && !sections_.Executes(entry.address);
    return entry;
  }
  // A forwarder's address is that of its target's name, inside the export directory.
  bool Forwarded(std::uint32_t address) const {
    return address >= directoryRva && address - directoryRva < directorySize;
  }
  // Whether the address of an entry no name refers to is data, as for a named export.
  bool IsData(std::uint32_t address) const {
    return !Forwarded(address) && !sections_.Executes(address);
  }
  std::uint32_t Address(std::uint32_t function) const {
    return image_.U32(functions + 4ULL * function, kFunctionsWhat);
  }

  std::uint32_t base = 0;
  std::uint32_t functionCount = 0;
  std::uint32_t nameCount = 0;
  std::uint64_t functions = 0;
  std::uint64_t names = 0;
  std::uint64_t ordinals = 0;
  std::uint32_t directoryRva = 0;
  std::uint32_t directorySize = 0;

  const Sections& sections() const { return sections_; }

 private:
  Image image_;
  Sections sections_;
};

ExportTable::ExportTable(std::vector<NamedExport> named) : held_(std::move(named)) {}

std::size_t ExportTable::size() const { return image_ ? image_->nameCount : held_.size(); }

NamedExport ExportTable::operator[](std::size_t index) const {
  return image_ ? image_->Classified(index) : held_[index];
}

NamedExport ExportTable::Row(std::size_t index) const {
  return image_ ? image_->Named(index) : held_[index];
}

std::string_view ExportTable::NameOf(std::size_t index) const {
  return image_ ? image_->NameOf(index) : held_[index].name;
}

ExportTable ReadExportTable(std::span<const std::uint8_t> bytes) {
  class Ignored : public NameVisitor {
    void Count(std::size_t) override {}
    void Name(std::uint32_t, const NamedExport&) override {}
  } ignored;
  return ReadExportTable(bytes, ignored);
}

ExportTable ReadExportTable(std::span<const std::uint8_t> bytes, NameVisitor& visitor) {
  const Image image(bytes);
  if (!image.Matches(0, "MZ")) Fault("not a PE file (no MZ signature)");
  const What dosHeader{"the DOS header"};
  image.Require(0, pe::kDosHeaderSize, dosHeader);
  const std::uint32_t peOffset = image.U32(pe::kPeOffsetField, dosHeader);
  if (!image.Matches(peOffset, std::string_view("PE\0\0", pe::kSignatureSize))) {
    if (peOffset >= image.size()) {
      Fault("the PE header offset (" + Hex(peOffset) + ") lies past the end of the file");
    }
    Fault("not a PE file (no PE signature at " + Hex(peOffset) + ")");
  }

  const What fileHeaderWhat{"the COFF file header"};
  const std::uint64_t fileHeader = std::uint64_t{peOffset} + pe::kSignatureSize;
  image.Require(fileHeader, pe::kFileHeaderSize, fileHeaderWhat);
  const std::uint16_t sectionCount = image.U16(fileHeader + pe::kSectionCountField, fileHeaderWhat);
  const std::uint16_t optionalSize = image.U16(fileHeader + pe::kOptionalSizeField, fileHeaderWhat);
  const std::uint16_t characteristics =
      image.U16(fileHeader + pe::kCharacteristicsField, fileHeaderWhat);
  const std::uint64_t optional = fileHeader + pe::kFileHeaderSize;
  const What optionalWhat{"the optional header"};
  if (optionalSize < 2) Fault("the optional header is missing");
  image.Require(optional, optionalSize, optionalWhat);

  ExportTable table;
  table.dll = (characteristics & pe::kFileDll) != 0;
  table.machineCode = image.U16(fileHeader + pe::kMachineField, fileHeaderWhat);
  table.machine = table.machineCode == pe::kMachineI386    ? Machine::kX86
                  : table.machineCode == pe::kMachineAmd64 ? Machine::kX64
                  : table.machineCode == pe::kMachineArm64 ? Machine::kArm64
                                                           : Machine::kOther;
  const std::uint16_t magic = image.U16(optional + pe::kMagicField, optionalWhat);
  if (magic == pe::kMagicPe32) {
    table.kind = ImageKind::kPe32;
  } else if (magic == pe::kMagicPe32Plus) {
    table.kind = ImageKind::kPe32Plus;
  } else {
    Fault("the optional header has the unknown magic " + Hex(magic));
  }
  const std::uint64_t directories =
      table.kind == ImageKind::kPe32 ? pe::kDirectoriesPe32 : pe::kDirectoriesPe32Plus;
  if (optionalSize < directories) {
    Fault("the optional header (" + std::to_string(optionalSize) + " bytes) is too small");
  }
  const std::uint32_t sizeOfHeaders = image.U32(optional + pe::kSizeOfHeadersField, optionalWhat);
  const std::uint32_t directoryCount = image.U32(optional + directories - 4, optionalWhat);
  std::vector<Section> sectionTable = ReadSections(image, optional + optionalSize, sectionCount);
  if (directoryCount == 0) return table;
  if (optionalSize < directories + pe::kDirectorySize) {
    Fault("the data directories run past the end of the optional header");
  }
  const std::uint32_t directoryRva = image.U32(optional + directories, optionalWhat);
  const std::uint32_t directorySize = image.U32(optional + directories + 4, optionalWhat);
  if (directoryRva == 0 || directorySize == 0) return table;
  table.hasDirectory = true;
  auto exports = std::make_shared<ImageExports>(
      image, Sections(image, std::move(sectionTable), sizeOfHeaders));
  ImageExports& found = *exports;
  const Sections& sections = found.sections();

  const What directoryWhat{"the export directory"};
  const std::uint64_t directory =
      sections.Locate(directoryRva, pe::kExportDirectorySize, directoryWhat);
  found.base = image.U32(directory + pe::kOrdinalBaseField, directoryWhat);
  found.functionCount = image.U32(directory + pe::kFunctionCountField, directoryWhat);
  found.nameCount = image.U32(directory + pe::kNameCountField, directoryWhat);
  const std::uint32_t functionsRva = image.U32(directory + pe::kFunctionsRvaField, directoryWhat);
  const std::uint32_t namesRva = image.U32(directory + pe::kNamesRvaField, directoryWhat);
  const std::uint32_t ordinalsRva = image.U32(directory + pe::kOrdinalsRvaField, directoryWhat);
  RequireCount(image, found.functionCount, 4, "the export address table's count");
  RequireCount(image, found.nameCount, 6, "the export name count");
  found.functions = found.functionCount == 0
                        ? 0
                        : sections.Locate(functionsRva, found.functionCount * 4ULL, kFunctionsWhat);
  found.names =
      found.nameCount == 0 ? 0 : sections.Locate(namesRva, found.nameCount * 4ULL, kNamesWhat);
  found.ordinals = found.nameCount == 0
                       ? 0
                       : sections.Locate(ordinalsRva, found.nameCount * 2ULL, kOrdinalsWhat);
  found.directoryRva = directoryRva;
  found.directorySize = directorySize;

  // Every named export read once now, so that no later read can fail; one bit per entry of the
  // address table marks those a name refers to. The bits are set by hand in words: a
  // vector<bool> indexes through a signed difference, which costs a division's fix-up a name.
  constexpr std::uint32_t kWordBits = 64;
  std::vector<std::uint64_t> named((found.functionCount + std::uint64_t{kWordBits} - 1) /
                                   kWordBits);
  if (found.nameCount != 0) visitor.Count(found.nameCount);
  for (std::uint32_t i = 0; i < found.nameCount; ++i) {
    const NamedExport entry = found.Classified(i);
    const auto function = static_cast<std::uint32_t>(entry.ordinal - found.base);
    named[function / kWordBits] |= std::uint64_t{1} << function % kWordBits;
    visitor.Name(i, entry);
  }
  // The entries no name refers to, a word of bits at a time: most words have none.
  for (std::size_t word = 0; word < named.size(); ++word) {
    for (std::uint64_t unnamed = ~named[word]; unnamed != 0; unnamed &= unnamed - 1) {
      const std::uint64_t index =
          word * kWordBits + static_cast<unsigned>(std::countr_zero(unnamed));
      if (index >= found.functionCount) break;  // the last word's bits past the table
      const std::uint32_t address = found.Address(static_cast<std::uint32_t>(index));
      if (address != 0) {
        table.ordinalOnly.push_back({found.base + index, found.IsData(address)});
      }
    }
  }
  table.image_ = std::move(exports);
  return table;
}

}  // namespace kavronel::exports
