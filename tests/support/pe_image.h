// Small PE DLL images made in memory, with an export directory of the test's choosing, and the
// file offsets of their fields so that a test can break one of them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "exports/pe_layout.h"

namespace kavronel::support {

struct PeFunction {
  std::uint32_t address = 0;             // RVA; 0 is a gap in the address table
  std::optional<std::string> forwarder;  // else a forwarder string in the export directory
};

struct PeName {
  std::string name;
  std::uint16_t function = 0;  // index in the address table
};

struct PeExports {
  bool pe32Plus = true;
  std::uint16_t machine = 0;  // the file header's; 0 for x64 or x86 as pe32Plus says
  std::uint32_t base = 1;
  std::vector<PeFunction> functions;
  std::vector<PeName> names;
};

// Where the fields are in the file. The first section starts at file offset 0x200, RVA 0x1000,
// and holds the export directory followed by its tables, the names and the forwarder strings;
// the second, of code, holds no bytes of the file and 4 KiB of RVAs from 0x2000, or from the
// first 4 KiB boundary past the export data where those reach beyond 0x2000.
struct PeLayout {
  static constexpr std::uint32_t kPeHeader = 0x40;
  static constexpr std::uint32_t kFileHeader = kPeHeader + exports::pe::kSignatureSize;
  static constexpr std::uint32_t kOptionalHeader = kFileHeader + exports::pe::kFileHeaderSize;
  static constexpr std::uint32_t kSectionRva = 0x1000;
  static constexpr std::uint32_t kSectionOffset = 0x200;
  static constexpr std::uint32_t kCodeRva = 0x2000;
  static constexpr std::uint32_t kCodeSize = 0x1000;
  std::uint32_t directories = 0;           // the optional header's data directories
  std::uint32_t sectionTable = 0;          // the first section's header
  std::uint32_t codeRva = kCodeRva;        // where the code section starts
  std::uint32_t functions = 0;             // the export address table
  std::uint32_t names = 0;                 // the export name table
  std::uint32_t ordinals = 0;              // the export ordinal table
  std::vector<std::uint32_t> nameStrings;  // each name's bytes
  std::uint32_t dataSize = 0;              // bytes of export data in the section
  // The RVA of a file offset in the section.
  static std::uint32_t Rva(std::uint32_t offset) { return offset - kSectionOffset + kSectionRva; }
};

struct PeImage {
  std::vector<std::uint8_t> bytes;
  PeLayout layout;

  void Put16(std::uint32_t offset, std::uint16_t value);
  void Put32(std::uint32_t offset, std::uint32_t value);
  // The offsets of the export directory's fields.
  static constexpr std::uint32_t kDirectory = PeLayout::kSectionOffset;
  static constexpr std::uint32_t kFunctionCount = kDirectory + exports::pe::kFunctionCountField;
  static constexpr std::uint32_t kNameCount = kDirectory + exports::pe::kNameCountField;
  static constexpr std::uint32_t kFunctionsRva = kDirectory + exports::pe::kFunctionsRvaField;
  static constexpr std::uint32_t kNamesRva = kDirectory + exports::pe::kNamesRvaField;
  static constexpr std::uint32_t kOrdinalsRva = kDirectory + exports::pe::kOrdinalsRvaField;
};

PeImage MakePeImage(const PeExports& exports);

// A DLL of two exports and one ordinal-only export, enough for a test to break its fields.
PeExports SmallExports();

}  // namespace kavronel::support
