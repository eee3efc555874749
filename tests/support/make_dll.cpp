// Writes a PE32+ DLL of many named exports, for measuring kavronel-exports and its peers on
// tables far larger than a test's:
//   make_dll NAMES FILE            names "Export0000000" on, each its own string
//   make_dll NAMES FILE --shared   every name the one string "SharedName"
// The ordinal table holds 16-bit indexes, so the names share 65,536 functions at most.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "exports/pe_layout.h"

namespace {

namespace pe = kavronel::exports::pe;

constexpr std::uint32_t kHeaders = 0x200;  // headers and section table, padded
constexpr std::uint32_t kSectionRva = 0x1000;
constexpr std::uint32_t kPeHeader = 0x40;

// PE fields are little-endian, so the low byte goes first whatever the host's order. The buffer
// must already reach past the offset, as nothing here grows it.
void Put16(std::vector<std::uint8_t>& bytes, std::uint64_t offset, std::uint16_t value) {
  bytes[offset] = static_cast<std::uint8_t>(value);
  bytes[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}
void Put32(std::vector<std::uint8_t>& bytes, std::uint64_t offset, std::uint32_t value) {
  Put16(bytes, offset, static_cast<std::uint16_t>(value));
  Put16(bytes, offset + 2, static_cast<std::uint16_t>(value >> 16));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: make_dll NAMES FILE [--shared]\n");
    return 2;
  }
  const auto names = static_cast<std::uint32_t>(std::strtoul(argv[1], nullptr, 10));
  const bool shared = argc > 3 && std::strcmp(argv[3], "--shared") == 0;
  // With 70,000 names there are 65,536 functions, and the last 4,464 names point at functions that
  // already have one.
  const std::uint32_t functions = names < 65536 ? names : 65536;

  // The one section: directory, address table, name table, ordinal table, then the strings.
  const std::uint64_t functionTable = pe::kExportDirectorySize;
  // These offsets count from the start of the section. With 3 names the name table starts 12 bytes
  // after the address table, the ordinals 12 bytes later and the strings 6 bytes after that.
  const std::uint64_t nameTable = functionTable + 4ULL * functions;
  const std::uint64_t ordinalTable = nameTable + 4ULL * names;
  const std::uint64_t strings = ordinalTable + 2ULL * names;
  const std::uint64_t nameLength = 14;  // "Export0000000" and its NUL
  const std::uint64_t size = strings + (shared ? nameLength : nameLength * names);
  // Rounds up to whole 0x200-byte blocks: 0x201 becomes 0x400, and 0x200 stays. The buffer starts
  // zeroed, so fields that aren't set below read as 0.
  const std::uint64_t raw = (size + 0x1FF) / 0x200 * 0x200;
  std::vector<std::uint8_t> bytes(kHeaders + raw);

  bytes[0] = 'M';
  bytes[1] = 'Z';
  Put32(bytes, pe::kPeOffsetField, kPeHeader);
  std::memcpy(&bytes[kPeHeader], "PE\0\0", pe::kSignatureSize);
  const std::uint64_t file = kPeHeader + pe::kSignatureSize;
  const std::uint16_t optionalSize = 0xF0;
  Put16(bytes, file + pe::kMachineField, 0x8664);
  Put16(bytes, file + pe::kSectionCountField, 1);
  Put16(bytes, file + pe::kOptionalSizeField, optionalSize);
  Put16(bytes, file + pe::kCharacteristicsField, 0x2022);
  const std::uint64_t optional = file + pe::kFileHeaderSize;
  Put16(bytes, optional + pe::kMagicField, pe::kMagicPe32Plus);
  Put32(bytes, optional + pe::kSizeOfImageField, static_cast<std::uint32_t>(kSectionRva + raw));
  Put32(bytes, optional + pe::kSizeOfHeadersField, kHeaders);
  const std::uint64_t directories = optional + pe::kDirectoriesPe32Plus;
  // The count of data directories sits just before the first of them, which is the export
  // directory's address and size. That size reaches up to the strings, without them.
  Put32(bytes, directories - 4, 16);
  Put32(bytes, directories, kSectionRva);
  Put32(bytes, directories + 4, static_cast<std::uint32_t>(strings));
  const std::uint64_t section = optional + optionalSize;
  std::memcpy(&bytes[section], ".edata", 6);
  Put32(bytes, section + pe::kSectionVirtualSizeField, static_cast<std::uint32_t>(size));
  Put32(bytes, section + pe::kSectionAddressField, kSectionRva);
  Put32(bytes, section + pe::kSectionRawSizeField, static_cast<std::uint32_t>(raw));
  Put32(bytes, section + pe::kSectionRawOffsetField, kHeaders);
  Put32(bytes, section + pe::kSectionCharacteristicsField, 0x40000040);

  const std::uint64_t base = kHeaders;
  // Tables hold addresses in the loaded image, while the writes go to file offsets: section offset
  // 0x28 is address 0x1028 but file offset 0x228.
  auto rva = [](std::uint64_t offset) { return static_cast<std::uint32_t>(kSectionRva + offset); };
  Put32(bytes, base + pe::kOrdinalBaseField, 1);
  Put32(bytes, base + pe::kFunctionCountField, functions);
  Put32(bytes, base + pe::kNameCountField, names);
  Put32(bytes, base + pe::kFunctionsRvaField, rva(functionTable));
  Put32(bytes, base + pe::kNamesRvaField, rva(nameTable));
  Put32(bytes, base + pe::kOrdinalsRvaField, rva(ordinalTable));
  for (std::uint32_t i = 0; i < functions; ++i) {
    // Gives each function its own address, 16 apart, so function 2 is at 0x100020.
    Put32(bytes, base + functionTable + 4ULL * i, 0x100000 + 16 * i);
  }
  char name[nameLength + 1];
  for (std::uint32_t i = 0; i < names; ++i) {
    const std::uint64_t at = strings + (shared ? 0 : nameLength * i);
    Put32(bytes, base + nameTable + 4ULL * i, rva(at));
    // The ordinal table holds indexes into the address table, without the ordinal base of 1. Name
    // 65,536 wraps to function 0.
    Put16(bytes, base + ordinalTable + 2ULL * i, static_cast<std::uint16_t>(i % functions));
    // The shared string is written once, but this test must follow the table writes, since each
    // name still needs its two entries.
    if (shared && i > 0) continue;
    // The padding with zeros keeps the names in ascending order up to 9,999,999, as a binary
    // search of the name table needs. It also gives them the one length that the string offsets
    // count on.
    std::snprintf(name, sizeof name, shared ? "SharedName" : "Export%07u", i);
    std::memcpy(&bytes[base + at], name, std::strlen(name) + 1);
  }

  std::FILE* out = std::fopen(argv[2], "wb");
  // Closing is checked too, because buffered bytes may reach the disk only then, and a full disk
  // would otherwise go unnoticed.
  if (out == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size() ||
      std::fclose(out) != 0) {
    std::perror(argv[2]);
    return 1;
  }
  return 0;
}
