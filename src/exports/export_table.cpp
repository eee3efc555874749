// Every read goes through Image or Sections, which check it against the end of the file and the
// section it lies in, in 64-bit arithmetic so that no field, however large, can wrap a bound.
#include "exports/export_table.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

#include "exports/upper_hex.h"

namespace kavronel::exports {
namespace {

constexpr std::uint64_t kDosHeaderSize = 0x40;
constexpr std::uint64_t kPeOffsetField = 0x3C;
constexpr std::uint64_t kFileHeaderSize = 20;
constexpr std::uint64_t kSectionHeaderSize = 40;
constexpr std::uint64_t kExportDirectorySize = 40;
constexpr std::uint16_t kMagicPe32 = 0x10B;
constexpr std::uint16_t kMagicPe32Plus = 0x20B;
// Where the optional header keeps SizeOfHeaders and where its data directories start.
constexpr std::uint64_t kSizeOfHeadersField = 60;
constexpr std::uint64_t kDirectoriesPe32 = 96;
constexpr std::uint64_t kDirectoriesPe32Plus = 112;

std::string Hex(std::uint64_t value) { return "0x" + UpperHex(value); }

[[noreturn]] void Fault(const std::string& what) { throw MalformedImage(what); }

class Image {
 public:
  explicit Image(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  std::uint64_t size() const { return bytes_.size(); }

  void Require(std::uint64_t offset, std::uint64_t length, const std::string& what) const {
    if (offset > size() || length > size() - offset) Fault(what + " runs past the end of the file");
  }
  std::uint16_t U16(std::uint64_t offset, const std::string& what) const {
    Require(offset, 2, what);
    return static_cast<std::uint16_t>(bytes_[offset] | bytes_[offset + 1] << 8);
  }
  std::uint32_t U32(std::uint64_t offset, const std::string& what) const {
    Require(offset, 4, what);
    return static_cast<std::uint32_t>(bytes_[offset]) |
           static_cast<std::uint32_t>(bytes_[offset + 1]) << 8 |
           static_cast<std::uint32_t>(bytes_[offset + 2]) << 16 |
           static_cast<std::uint32_t>(bytes_[offset + 3]) << 24;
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

struct Section {
  std::uint32_t address;  // RVA of its start
  std::uint32_t extent;   // its size in memory (the raw size where the header gives none)
  std::uint32_t rawSize;
  std::uint32_t rawOffset;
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
  std::uint64_t Locate(std::uint32_t rva, std::uint64_t length, const std::string& what) const {
    const Place place = PlaceOf(rva, what);
    if (length > place.room) Fault(what + " runs past the end of " + place.EndText());
    return place.offset;
  }

  // The bytes of the NUL-terminated string at rva, which must end within its section.
  std::string_view String(std::uint32_t rva, const std::string& what) const {
    const Place place = PlaceOf(rva, what);  // room for at least one byte
    const std::string_view text = image_.Text(place.offset, place.room);
    const std::size_t end = text.find('\0');
    if (end == std::string_view::npos) {
      Fault(what + " has no terminating NUL before the end of " + place.EndText());
    }
    return text.substr(0, end);
  }

 private:
  Place PlaceOf(std::uint32_t rva, const std::string& what) const {
    auto after = std::upper_bound(
        sections_.begin(), sections_.end(), rva,
        [](std::uint32_t value, const Section& section) { return value < section.address; });
    if (after != sections_.begin() && rva - std::prev(after)->address < std::prev(after)->extent) {
      const Section& section = *std::prev(after);
      const std::uint64_t within = rva - section.address;
      if (within >= section.rawSize) {
        Fault(what + " (RVA " + Hex(rva) +
              ") lies in a part of its section the file does not hold");
      }
      const bool dataEnds = section.rawSize < section.extent;
      return Bounded(section.rawOffset + within,
                     (dataEnds ? section.rawSize : section.extent) - within,
                     dataEnds ? Place::End::kSectionData : Place::End::kSection, what);
    }
    // Small images may keep data in the headers, which are mapped as they stand in the file.
    if (rva < sizeOfHeaders_) return Bounded(rva, sizeOfHeaders_ - rva, Place::End::kSection, what);
    Fault(what + " (RVA " + Hex(rva) + ") lies in no section");
  }

  Place Bounded(std::uint64_t offset, std::uint64_t room, Place::End end,
                const std::string& what) const {
    if (offset >= image_.size()) Fault(what + " lies past the end of the file");
    const std::uint64_t inFile = image_.size() - offset;
    return inFile < room ? Place{offset, inFile, Place::End::kFile} : Place{offset, room, end};
  }

  const Image& image_;
  std::vector<Section> sections_;
  std::uint32_t sizeOfHeaders_;
};

std::vector<Section> ReadSections(const Image& image, std::uint64_t table, std::uint16_t count) {
  image.Require(table, count * kSectionHeaderSize, "the section table");
  std::vector<Section> sections;
  sections.reserve(count);
  for (std::uint64_t i = 0; i < count; ++i) {
    const std::uint64_t header = table + i * kSectionHeaderSize;
    const std::string what = "the section table";
    Section section{};
    const std::uint32_t virtualSize = image.U32(header + 8, what);
    section.address = image.U32(header + 12, what);
    section.rawSize = image.U32(header + 16, what);
    section.rawOffset = image.U32(header + 20, what);
    section.extent = virtualSize != 0 ? virtualSize : section.rawSize;
    sections.push_back(section);
  }
  return sections;
}

std::string NameWhat(std::uint64_t index) { return "export name " + std::to_string(index); }

// Counts from the export directory are checked against the file size before any table is
// located, so that a wild count is named as such.
void RequireCount(const Image& image, std::uint32_t count, std::uint64_t entrySize,
                  const std::string& what) {
  if (count * entrySize > image.size()) {
    Fault(what + " (" + std::to_string(count) + ") is larger than the file could hold");
  }
}

}  // namespace

ExportTable ReadExportTable(std::span<const std::uint8_t> bytes) {
  const Image image(bytes);
  if (!image.Matches(0, "MZ")) Fault("not a PE file (no MZ signature)");
  image.Require(0, kDosHeaderSize, "the DOS header");
  const std::uint32_t peOffset = image.U32(kPeOffsetField, "the DOS header");
  if (!image.Matches(peOffset, std::string_view("PE\0\0", 4))) {
    if (peOffset >= image.size()) {
      Fault("the PE header offset (" + Hex(peOffset) + ") lies past the end of the file");
    }
    Fault("not a PE file (no PE signature at " + Hex(peOffset) + ")");
  }

  const std::uint64_t fileHeader = std::uint64_t{peOffset} + 4;
  image.Require(fileHeader, kFileHeaderSize, "the COFF file header");
  const std::uint16_t sectionCount = image.U16(fileHeader + 2, "the COFF file header");
  const std::uint16_t optionalSize = image.U16(fileHeader + 16, "the COFF file header");
  const std::uint64_t optional = fileHeader + kFileHeaderSize;
  if (optionalSize < 2) Fault("the optional header is missing");
  image.Require(optional, optionalSize, "the optional header");

  ExportTable table;
  const std::uint16_t magic = image.U16(optional, "the optional header");
  if (magic == kMagicPe32) {
    table.kind = ImageKind::kPe32;
  } else if (magic == kMagicPe32Plus) {
    table.kind = ImageKind::kPe32Plus;
  } else {
    Fault("the optional header has the unknown magic " + Hex(magic));
  }
  const std::uint64_t directories =
      table.kind == ImageKind::kPe32 ? kDirectoriesPe32 : kDirectoriesPe32Plus;
  if (optionalSize < directories) {
    Fault("the optional header (" + std::to_string(optionalSize) + " bytes) is too small");
  }
  const std::uint32_t sizeOfHeaders =
      image.U32(optional + kSizeOfHeadersField, "the optional header");
  const std::uint32_t directoryCount = image.U32(optional + directories - 4, "the optional header");
  std::vector<Section> sectionTable = ReadSections(image, optional + optionalSize, sectionCount);
  if (directoryCount == 0) return table;
  if (optionalSize < directories + 8) {
    Fault("the data directories run past the end of the optional header");
  }
  const std::uint32_t directoryRva = image.U32(optional + directories, "the optional header");
  const std::uint32_t directorySize = image.U32(optional + directories + 4, "the optional header");
  if (directoryRva == 0 || directorySize == 0) return table;
  table.hasDirectory = true;
  const Sections sections(image, std::move(sectionTable), sizeOfHeaders);

  const std::string directoryWhat = "the export directory";
  const std::uint64_t directory =
      sections.Locate(directoryRva, kExportDirectorySize, directoryWhat);
  const std::uint32_t base = image.U32(directory + 16, directoryWhat);
  const std::uint32_t functionCount = image.U32(directory + 20, directoryWhat);
  const std::uint32_t nameCount = image.U32(directory + 24, directoryWhat);
  const std::uint32_t functionsRva = image.U32(directory + 28, directoryWhat);
  const std::uint32_t namesRva = image.U32(directory + 32, directoryWhat);
  const std::uint32_t ordinalsRva = image.U32(directory + 36, directoryWhat);
  RequireCount(image, functionCount, 4, "the export address table's count");
  RequireCount(image, nameCount, 6, "the export name count");

  const std::string functionsWhat = "the export address table";
  const std::string namesWhat = "the export name table";
  const std::string ordinalsWhat = "the export ordinal table";
  const std::uint64_t functions =
      functionCount == 0 ? 0 : sections.Locate(functionsRva, functionCount * 4ULL, functionsWhat);
  const std::uint64_t names =
      nameCount == 0 ? 0 : sections.Locate(namesRva, nameCount * 4ULL, namesWhat);
  const std::uint64_t ordinals =
      nameCount == 0 ? 0 : sections.Locate(ordinalsRva, nameCount * 2ULL, ordinalsWhat);

  auto forwarded = [&](std::uint32_t address) {
    return address >= directoryRva && address - directoryRva < directorySize;
  };
  std::vector<bool> named(functionCount, false);
  table.named.reserve(nameCount);
  for (std::uint32_t i = 0; i < nameCount; ++i) {
    const std::uint16_t index = image.U16(ordinals + 2ULL * i, ordinalsWhat);
    if (index >= functionCount) {
      Fault("the ordinal index of " + NameWhat(i) + " (" + std::to_string(index) +
            ") lies outside the export address table (" + std::to_string(functionCount) +
            " entries)");
    }
    NamedExport entry;
    entry.ordinal = std::uint64_t{base} + index;
    entry.hint = i;
    entry.name = sections.String(image.U32(names + 4ULL * i, namesWhat), NameWhat(i));
    entry.address = image.U32(functions + 4ULL * index, functionsWhat);
    if (forwarded(entry.address)) {
      entry.forwarder = sections.String(entry.address, "the forwarder of " + NameWhat(i));
    }
    named[index] = true;
    table.named.push_back(entry);
  }
  for (std::uint32_t index = 0; index < functionCount; ++index) {
    if (!named[index] && image.U32(functions + 4ULL * index, functionsWhat) != 0) {
      ++table.ordinalOnly;
    }
  }
  return table;
}

}  // namespace kavronel::exports
