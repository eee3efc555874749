#include "support/pe_image.h"

#include <algorithm>

namespace kavronel::support {
namespace {

namespace pe = exports::pe;

constexpr std::uint32_t kFileAlignment = 0x200;

// Stores little-endian values at file offsets, low byte first: 0x8664 becomes 64 86. The vector
// grows to fit each write, so writes may come in any order. It keeps a reference to the vector,
// which must therefore outlive it.
class Writer {
 public:
  explicit Writer(std::vector<std::uint8_t>& bytes) : bytes_(bytes) {}
  void Put16(std::uint32_t offset, std::uint16_t value) {
    Reserve(offset + 2);
    bytes_[offset] = static_cast<std::uint8_t>(value);
    bytes_[offset + 1] = static_cast<std::uint8_t>(value >> 8);
  }
  void Put32(std::uint32_t offset, std::uint32_t value) {
    Put16(offset, static_cast<std::uint16_t>(value));
    Put16(offset + 2, static_cast<std::uint16_t>(value >> 16));
  }
  // The terminating zero is written too, so a text takes its length plus one byte.
  void PutText(std::uint32_t offset, const std::string& text) {
    Reserve(offset + static_cast<std::uint32_t>(text.size()) + 1);
    for (std::size_t i = 0; i < text.size(); ++i) {
      bytes_[offset + i] = static_cast<std::uint8_t>(text[i]);
    }
    bytes_[offset + text.size()] = 0;
  }

 private:
  void Reserve(std::uint32_t size) {
    // Grows but does not shrink; the bytes added are zero, so fields that nobody writes read as 0.
    if (bytes_.size() < size) bytes_.resize(size);
  }
  std::vector<std::uint8_t>& bytes_;
};

}  // namespace

void PeImage::Put16(std::uint32_t offset, std::uint16_t value) {
  Writer(bytes).Put16(offset, value);
}
void PeImage::Put32(std::uint32_t offset, std::uint32_t value) {
  Writer(bytes).Put32(offset, value);
}

PeImage MakePeImage(const PeExports& exports) {
  PeImage image;
  PeLayout& layout = image.layout;
  Writer writer(image.bytes);
  const auto functionCount = static_cast<std::uint32_t>(exports.functions.size());
  const auto nameCount = static_cast<std::uint32_t>(exports.names.size());

  // The export data: directory, address table, name table, ordinal table, the names, then the
  // forwarder strings.
  layout.functions = PeLayout::kSectionOffset + pe::kExportDirectorySize;
  layout.names = layout.functions + 4 * functionCount;
  layout.ordinals = layout.names + 4 * nameCount;
  std::uint32_t strings = layout.ordinals + 2 * nameCount;
  for (const PeName& name : exports.names) {
    layout.nameStrings.push_back(strings);
    writer.PutText(strings, name.name);
    strings += static_cast<std::uint32_t>(name.name.size()) + 1;
  }
  std::vector<std::uint32_t> forwarders(functionCount);
  for (std::uint32_t i = 0; i < functionCount; ++i) {
    if (!exports.functions[i].forwarder) continue;
    forwarders[i] = strings;
    writer.PutText(strings, *exports.functions[i].forwarder);
    strings += static_cast<std::uint32_t>(exports.functions[i].forwarder->size()) + 1;
  }
  layout.dataSize = strings - PeLayout::kSectionOffset;
  const std::uint32_t rawSize =
      (layout.dataSize + kFileAlignment - 1) / kFileAlignment * kFileAlignment;
  image.bytes.resize(PeLayout::kSectionOffset + rawSize);
  constexpr std::uint32_t kPage = 0x1000;
  layout.codeRva = std::max(PeLayout::kCodeRva,
                            (PeLayout::kSectionRva + layout.dataSize + kPage - 1) / kPage * kPage);

  const std::uint32_t directory = PeImage::kDirectory;
  writer.Put32(directory + pe::kOrdinalBaseField, exports.base);
  writer.Put32(PeImage::kFunctionCount, functionCount);
  writer.Put32(PeImage::kNameCount, nameCount);
  writer.Put32(PeImage::kFunctionsRva, PeLayout::Rva(layout.functions));
  writer.Put32(PeImage::kNamesRva, PeLayout::Rva(layout.names));
  writer.Put32(PeImage::kOrdinalsRva, PeLayout::Rva(layout.ordinals));
  for (std::uint32_t i = 0; i < functionCount; ++i) {
    const PeFunction& function = exports.functions[i];
    writer.Put32(layout.functions + 4 * i,
                 function.forwarder ? PeLayout::Rva(forwarders[i]) : function.address);
  }
  for (std::uint32_t i = 0; i < nameCount; ++i) {
    writer.Put32(layout.names + 4 * i, PeLayout::Rva(layout.nameStrings[i]));
    writer.Put16(layout.ordinals + 2 * i, exports.names[i].function);
  }

  // The headers.
  writer.PutText(0, "MZ");
  writer.Put32(pe::kPeOffsetField, PeLayout::kPeHeader);
  writer.PutText(PeLayout::kPeHeader, "PE");
  const std::uint16_t optionalSize = exports.pe32Plus ? 0xF0 : 0xE0;
  const std::uint16_t machine = exports.machine != 0 ? exports.machine
                                : exports.pe32Plus   ? pe::kMachineAmd64
                                                     : pe::kMachineI386;
  writer.Put16(PeLayout::kFileHeader + pe::kMachineField, machine);
  writer.Put16(PeLayout::kFileHeader + pe::kSectionCountField, 2);
  writer.Put16(PeLayout::kFileHeader + pe::kOptionalSizeField, optionalSize);
  writer.Put16(PeLayout::kFileHeader + pe::kCharacteristicsField, 0x2022);  // an executable DLL
  const std::uint32_t optional = PeLayout::kOptionalHeader;
  writer.Put16(optional + pe::kMagicField, exports.pe32Plus ? pe::kMagicPe32Plus : pe::kMagicPe32);
  writer.Put32(optional + pe::kSizeOfImageField, layout.codeRva + PeLayout::kCodeSize);
  writer.Put32(optional + pe::kSizeOfHeadersField, PeLayout::kSectionOffset);
  layout.directories =
      optional + (exports.pe32Plus ? pe::kDirectoriesPe32Plus : pe::kDirectoriesPe32);
  writer.Put32(layout.directories - 4, 16);
  writer.Put32(layout.directories, PeLayout::kSectionRva);
  writer.Put32(layout.directories + 4, layout.dataSize);
  layout.sectionTable = optional + optionalSize;
  writer.PutText(layout.sectionTable, ".edata");
  writer.Put32(layout.sectionTable + pe::kSectionVirtualSizeField, layout.dataSize);
  writer.Put32(layout.sectionTable + pe::kSectionAddressField, PeLayout::kSectionRva);
  writer.Put32(layout.sectionTable + pe::kSectionRawSizeField, rawSize);
  writer.Put32(layout.sectionTable + pe::kSectionRawOffsetField, PeLayout::kSectionOffset);
  // initialised data, readable
  writer.Put32(layout.sectionTable + pe::kSectionCharacteristicsField, 0x40000040);
  const std::uint32_t code = layout.sectionTable + pe::kSectionHeaderSize;
  writer.PutText(code, ".text");
  writer.Put32(code + pe::kSectionVirtualSizeField, PeLayout::kCodeSize);
  writer.Put32(code + pe::kSectionAddressField, layout.codeRva);
  // code, executable, readable
  writer.Put32(code + pe::kSectionCharacteristicsField, 0x60000020);
  return image;
}

// The function at index 2 has no name, so with the default base of 1 it can be reached only as
// ordinal 3.
PeExports SmallExports() {
  PeExports exports;
  exports.functions = {{0x2000, std::nullopt}, {0x2010, std::nullopt}, {0x2020, std::nullopt}};
  exports.names = {{"AddNumbers", 0}, {"MulNumbers", 1}};
  return exports;
}

}  // namespace kavronel::support
