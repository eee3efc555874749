// Where the PE format keeps what kavronel-exports reads: the offsets of the fields within their
// headers and tables, named once for the reader and for the images the tests build.
#pragma once

#include <cstdint>

namespace kavronel::exports::pe {

// The DOS header: "MZ" at its start, and where the PE signature ("PE\0\0") lies.
inline constexpr std::uint32_t kDosHeaderSize = 0x40;
inline constexpr std::uint32_t kPeOffsetField = 0x3C;
inline constexpr std::uint32_t kSignatureSize = 4;

// The COFF file header, after the signature.
inline constexpr std::uint32_t kFileHeaderSize = 20;
inline constexpr std::uint32_t kMachineField = 0;
inline constexpr std::uint16_t kMachineI386 = 0x14C;
inline constexpr std::uint16_t kMachineAmd64 = 0x8664;
inline constexpr std::uint16_t kMachineArm64 = 0xAA64;
inline constexpr std::uint32_t kSectionCountField = 2;
inline constexpr std::uint32_t kOptionalSizeField = 16;
inline constexpr std::uint32_t kCharacteristicsField = 18;
inline constexpr std::uint16_t kFileDll = 0x2000;  // the image is a DLL, not a program

// The optional header, after the file header.
inline constexpr std::uint32_t kMagicField = 0;
inline constexpr std::uint16_t kMagicPe32 = 0x10B;
inline constexpr std::uint16_t kMagicPe32Plus = 0x20B;
inline constexpr std::uint32_t kSizeOfImageField = 56;
inline constexpr std::uint32_t kSizeOfHeadersField = 60;
// Where the data directories start; the count of them is the field just before.
inline constexpr std::uint32_t kDirectoriesPe32 = 96;
inline constexpr std::uint32_t kDirectoriesPe32Plus = 112;
inline constexpr std::uint32_t kDirectorySize = 8;  // RVA, then size; the export one is first

// A section header.
inline constexpr std::uint32_t kSectionHeaderSize = 40;
inline constexpr std::uint32_t kSectionVirtualSizeField = 8;
inline constexpr std::uint32_t kSectionAddressField = 12;
inline constexpr std::uint32_t kSectionRawSizeField = 16;
inline constexpr std::uint32_t kSectionRawOffsetField = 20;
inline constexpr std::uint32_t kSectionCharacteristicsField = 36;
inline constexpr std::uint32_t kSectionExecutes = 0x20000000;  // IMAGE_SCN_MEM_EXECUTE

// The export directory.
inline constexpr std::uint32_t kExportDirectorySize = 40;
inline constexpr std::uint32_t kOrdinalBaseField = 16;
inline constexpr std::uint32_t kFunctionCountField = 20;
inline constexpr std::uint32_t kNameCountField = 24;
inline constexpr std::uint32_t kFunctionsRvaField = 28;
inline constexpr std::uint32_t kNamesRvaField = 32;
inline constexpr std::uint32_t kOrdinalsRvaField = 36;

}  // namespace kavronel::exports::pe
