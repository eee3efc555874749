// The PE export reader on images made by the test: what it reads from a sound one, and the one
// fault it names in an image with one field broken.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "exports/export_table.h"
#include "exports/failure.h"
#include "support/pe_image.h"

namespace kavronel::support {
namespace {

using exports::ExportTable;
using exports::Failure;
using exports::ImageKind;
using exports::ReadExportTable;
namespace pe = exports::pe;

TEST(ExportReader, ReadsTheNamedExportsInNameTableOrder) {
  PeExports exports;
  exports.base = 5;
  exports.functions = {{0x2000, std::nullopt},
                       {0, std::nullopt},
                       {0, "OTHER.Target"},
                       {0x2030, std::nullopt},
                       {0x2040, std::nullopt}};
  exports.names = {{"Zeta", 3}, {"Alpha", 0}, {"Moved", 2}};
  const PeImage image = MakePeImage(exports);
  const ExportTable table = ReadExportTable(image.bytes);
  EXPECT_EQ(table.kind, ImageKind::kPe32Plus);
  EXPECT_TRUE(table.hasDirectory);
  ASSERT_EQ(table.size(), 3u);
  EXPECT_EQ(table[0].name, "Zeta");
  EXPECT_EQ(table[0].ordinal, 8u);
  EXPECT_EQ(table[0].hint, 0u);
  EXPECT_EQ(table[0].address, 0x2030u);
  EXPECT_FALSE(table[0].forwarder);
  EXPECT_EQ(table[1].name, "Alpha");
  EXPECT_EQ(table[1].ordinal, 5u);
  EXPECT_EQ(table[2].forwarder, "OTHER.Target");
  // Entry 4 has an address and no name; entry 1 is a gap.
  ASSERT_EQ(table.ordinalOnly.size(), 1u);
  EXPECT_EQ(table.ordinalOnly[0].ordinal, 9u);
}

// What a module needs of each export: whether its address can hold a procedure, and the exports
// no name refers to, by ordinal.
TEST(ExportReader, TellsDataExportsFromProceduresNamedOrNot) {
  PeExports exports;
  exports.base = 10;
  struct Case {
    const char* name;  // or none, for an export by ordinal only
    PeFunction function;
    bool data;
  };
  const Case cases[] = {
      {"InCode", {0x2010, std::nullopt}, false},
      {"LastOfCode", {PeLayout::kCodeRva + PeLayout::kCodeSize - 1, std::nullopt}, false},
      {"InNoSection", {0x5000, std::nullopt}, true},
      {"InHeaders", {0x100, std::nullopt}, true},
      {"Forwarded", {0, "OTHER.Target"}, false},
      {nullptr, {0x2020, std::nullopt}, false},
      {nullptr, {0, std::nullopt}, false},  // a gap: no export at all
      {nullptr, {0x100, std::nullopt}, true},
  };
  for (const Case& entry : cases) {
    if (entry.name != nullptr) {
      exports.names.push_back({entry.name, static_cast<std::uint16_t>(exports.functions.size())});
    }
    exports.functions.push_back(entry.function);
  }
  PeImage image = MakePeImage(exports);
  const ExportTable table = ReadExportTable(image.bytes);
  for (std::size_t i = 0; i < table.size(); ++i) {
    EXPECT_EQ(table[i].data, cases[i].data) << table[i].name;
  }
  ASSERT_EQ(table.ordinalOnly.size(), 2u);
  EXPECT_EQ(table.ordinalOnly[0].ordinal, 15u);
  EXPECT_FALSE(table.ordinalOnly[0].data);
  EXPECT_EQ(table.ordinalOnly[1].ordinal, 17u);
  EXPECT_TRUE(table.ordinalOnly[1].data);

  // The same address in a section that cannot execute.
  image.Put32(image.layout.sectionTable + pe::kSectionHeaderSize + pe::kSectionCharacteristicsField,
              0x40000040);
  EXPECT_TRUE(ReadExportTable(image.bytes)[0].data);
}

// The entries no name refers to are found a word of 64 at a time: those at either side of a
// word's bounds, and the last one of a table that ends within a word, in ascending order.
TEST(ExportReader, FindsTheExportsByOrdinalOnlyAtTheBoundsOfEachWordOfBits) {
  PeExports exports;
  exports.base = 1;
  const std::vector<std::uint16_t> unnamed = {0, 63, 64, 127, 128, 129};  // 128 is a gap
  for (std::uint16_t i = 0; i < 130; ++i) {
    exports.functions.push_back({i == 128 ? 0u : 0x2000u + i, std::nullopt});
    if (std::find(unnamed.begin(), unnamed.end(), i) == unnamed.end()) {
      exports.names.push_back({"Name" + std::to_string(i), i});
    }
  }
  const ExportTable table = ReadExportTable(MakePeImage(exports).bytes);
  ASSERT_EQ(table.size(), 124u);
  std::vector<std::uint64_t> ordinals;
  for (const exports::OrdinalExport& entry : table.ordinalOnly) ordinals.push_back(entry.ordinal);
  EXPECT_EQ(ordinals, (std::vector<std::uint64_t>{1, 64, 65, 128, 130}));
}

TEST(ExportReader, ReadsTheMachine) {
  struct Case {
    std::uint16_t code;
    exports::Machine machine;
  };
  for (const Case& entry :
       {Case{0x14C, exports::Machine::kX86}, Case{0x8664, exports::Machine::kX64},
        Case{0xAA64, exports::Machine::kArm64}, Case{0x1C4, exports::Machine::kOther}}) {
    PeExports exports = SmallExports();
    exports.machine = entry.code;
    const ExportTable table = ReadExportTable(MakePeImage(exports).bytes);
    EXPECT_EQ(table.machine, entry.machine) << entry.code;
    EXPECT_EQ(table.machineCode, entry.code);
  }
}

// A name's end is searched sixteen bytes a step before the plain search takes over: names of each
// length about those steps, one after another, read back whole.
TEST(ExportReader, ReadsNamesOfEveryLengthAboutTheSearchSteps) {
  PeExports exports;
  exports.functions = {{0x2000, std::nullopt}};
  for (int length : {1, 15, 16, 17, 31, 32, 33, 63, 64, 65, 80, 200}) {
    const auto letter = static_cast<char>('A' + exports.names.size());
    exports.names.push_back({std::string(static_cast<std::size_t>(length), letter), 0});
  }
  const PeImage image = MakePeImage(exports);  // the table reads from it
  const ExportTable table = ReadExportTable(image.bytes);
  ASSERT_EQ(table.size(), exports.names.size());
  for (std::size_t i = 0; i < exports.names.size(); ++i) {
    EXPECT_EQ(table[i].name, exports.names[i].name) << i;
  }
}

TEST(ExportReader, TellsPe32FromPe32PlusAndAnImageWithoutExports) {
  PeExports exports = SmallExports();
  exports.pe32Plus = false;
  EXPECT_EQ(ReadExportTable(MakePeImage(exports).bytes).kind, ImageKind::kPe32);

  PeImage image = MakePeImage(SmallExports());
  image.Put32(image.layout.directories, 0);
  const ExportTable table = ReadExportTable(image.bytes);
  EXPECT_FALSE(table.hasDirectory);
  EXPECT_TRUE(table.size() == 0);
  // No data directories at all is no export directory either.
  image.Put32(image.layout.directories - 4, 0);
  EXPECT_FALSE(ReadExportTable(image.bytes).hasDirectory);
}

TEST(ExportReader, TellsADllFromAProgramByTheFileHeadersFlag) {
  PeImage image = MakePeImage(SmallExports());
  EXPECT_TRUE(ReadExportTable(image.bytes).dll);
  image.Put16(PeLayout::kFileHeader + pe::kCharacteristicsField, 0x0022);
  const ExportTable program = ReadExportTable(image.bytes);
  EXPECT_FALSE(program.dll);
  EXPECT_EQ(program.size(), 2u);
}

TEST(ExportReader, FindsSectionsListedInAnyOrder) {
  PeImage image = MakePeImage(SmallExports());
  image.Put16(PeLayout::kFileHeader + pe::kSectionCountField, 3);
  for (const std::uint32_t address : {0x8000u, 0x400u}) {
    const std::uint32_t header =
        image.layout.sectionTable + pe::kSectionHeaderSize * (address == 0x8000u ? 1 : 2);
    image.Put32(header + pe::kSectionVirtualSizeField, 0x100);
    image.Put32(header + pe::kSectionAddressField, address);
  }
  EXPECT_EQ(ReadExportTable(image.bytes).size(), 2u);
}

// Small images may keep a string in the headers, whose RVAs can run on over a section's: a name
// in a section after one in the headers is read from the section.
TEST(ExportReader, ReadsANameInASectionAfterOneInTheHeaders) {
  PeImage image = MakePeImage(SmallExports());
  constexpr std::uint32_t kHeaders = 0x2000;  // past the section's RVA, 0x1000
  constexpr std::uint32_t kInHeaders = 0x800;
  image.bytes.resize(kHeaders);
  image.Put32(PeLayout::kOptionalHeader + pe::kSizeOfHeadersField, kHeaders);
  const std::string_view head("Head\0", 5);
  std::copy(head.begin(), head.end(), image.bytes.begin() + kInHeaders);
  image.Put32(image.layout.names, kInHeaders);
  const ExportTable table = ReadExportTable(image.bytes);
  ASSERT_EQ(table.size(), 2u);
  EXPECT_EQ(table.NameOf(0), "Head");
  EXPECT_EQ(table.NameOf(1), "MulNumbers");
}

// A section whose RVAs run past 4 GiB holds none below its start: were the sum let wrap, a name
// in the headers would be read from that section or not, as the read before it had left it.
TEST(ExportReader, ASectionPastTheAddressSpaceHoldsNoLowRva) {
  PeImage image = MakePeImage(SmallExports());
  const std::uint32_t wrapping = image.layout.sectionTable + pe::kSectionHeaderSize;
  image.Put16(PeLayout::kFileHeader + pe::kSectionCountField, 2);
  image.Put32(wrapping + pe::kSectionAddressField, 0xFFFFFFFE);
  image.Put32(wrapping + pe::kSectionRawSizeField, 0x1000);  // no virtual size: the raw size
  image.Put32(wrapping + pe::kSectionRawOffsetField, image.layout.nameStrings[1]);
  constexpr std::uint32_t kInHeaders = 0x1A0;
  const std::string_view head("Head\0", 5);
  std::copy(head.begin(), head.end(), image.bytes.begin() + kInHeaders);
  image.Put32(image.layout.names, kInHeaders);
  image.Put32(image.layout.names + 4, 0xFFFFFFFE);
  const ExportTable table = ReadExportTable(image.bytes);
  ASSERT_EQ(table.size(), 2u);
  EXPECT_EQ(table.NameOf(1), "MulNumbers");
  EXPECT_EQ(table.NameOf(0), "Head");
}

// The same holds for the code section last asked of (a case the fuzzer found): an address in the
// headers after one in a code section past 4 GiB is still data, asked in any order.
TEST(ExportReader, ACodeSectionPastTheAddressSpaceHoldsNoLowAddress) {
  PeExports exports = SmallExports();
  exports.functions = {{0xFFFFF800, std::nullopt}, {0x100, std::nullopt}};
  PeImage image = MakePeImage(exports);
  const std::uint32_t code = image.layout.sectionTable + pe::kSectionHeaderSize;
  image.Put32(code + pe::kSectionAddressField, 0xFFFFF000);
  image.Put32(code + pe::kSectionVirtualSizeField, 0x2000);
  for (const bool codeFirst : {true, false}) {
    const ExportTable table = ReadExportTable(image.bytes);
    ASSERT_EQ(table.size(), 2u);
    const bool headersFirst = codeFirst ? false : table[1].data;
    const bool codeData = table[0].data;
    const bool headersData = codeFirst ? table[1].data : headersFirst;
    EXPECT_FALSE(codeData) << "code asked first: " << codeFirst;
    EXPECT_TRUE(headersData) << "code asked first: " << codeFirst;
  }
}

struct Corruption {
  const char* what;
  std::function<void(PeImage&)> breakIt;
  std::string message;
};

void Truncate(PeImage& image, std::size_t size) { image.bytes.resize(size); }

TEST(ExportReader, NamesTheFaultOfAnImageWithOneFieldBroken) {
  const PeLayout layout = MakePeImage(SmallExports()).layout;
  const std::uint32_t sectionEnd = PeLayout::kSectionRva + layout.dataSize;
  const Corruption table[] = {
      {"no MZ", [](PeImage& i) { i.bytes[0] = 'Z'; }, "not a PE file (no MZ signature)"},
      {"empty file", [](PeImage& i) { Truncate(i, 0); }, "not a PE file (no MZ signature)"},
      {"cut in the DOS header", [](PeImage& i) { Truncate(i, 0x30); },
       "the DOS header runs past the end of the file"},
      {"PE offset past the end", [](PeImage& i) { i.Put32(pe::kPeOffsetField, 0x10000000); },
       "the PE header offset (0x10000000) lies past the end of the file"},
      {"no PE signature", [](PeImage& i) { i.bytes[PeLayout::kPeHeader + 1] = 'X'; },
       "not a PE file (no PE signature at 0x40)"},
      {"cut in the COFF header", [](PeImage& i) { Truncate(i, PeLayout::kFileHeader + 10); },
       "the COFF file header runs past the end of the file"},
      {"no optional header",
       [](PeImage& i) { i.Put16(PeLayout::kFileHeader + pe::kOptionalSizeField, 0); },
       "the optional header is missing"},
      {"optional header past the end",
       [](PeImage& i) { i.Put16(PeLayout::kFileHeader + pe::kOptionalSizeField, 0xFFFF); },
       "the optional header runs past the end of the file"},
      {"unknown magic", [](PeImage& i) { i.Put16(PeLayout::kOptionalHeader, 0x999); },
       "the optional header has the unknown magic 0x999"},
      {"optional header too small",
       [](PeImage& i) { i.Put16(PeLayout::kFileHeader + pe::kOptionalSizeField, 80); },
       "the optional header (80 bytes) is too small"},
      {"directories past the optional header",
       [](PeImage& i) { i.Put16(PeLayout::kFileHeader + pe::kOptionalSizeField, 112); },
       "the data directories run past the end of the optional header"},
      {"section count too large",
       [](PeImage& i) { i.Put16(PeLayout::kFileHeader + pe::kSectionCountField, 0xFFFF); },
       "the section table runs past the end of the file"},
      {"overlapping sections",
       [](PeImage& i) {
         i.Put16(PeLayout::kFileHeader + pe::kSectionCountField, 2);
         i.Put32(i.layout.sectionTable + pe::kSectionHeaderSize + pe::kSectionVirtualSizeField,
                 0x100);
         i.Put32(i.layout.sectionTable + pe::kSectionHeaderSize + pe::kSectionAddressField, 0x1010);
       },
       "the sections overlap at RVA 0x1010"},
      {"export directory in no section", [](PeImage& i) { i.Put32(i.layout.directories, 0x9000); },
       "the export directory (RVA 0x9000) lies in no section"},
      {"export directory past its section",
       [&](PeImage& i) { i.Put32(i.layout.directories, sectionEnd - 8); },
       "the export directory runs past the end of its section"},
      {"address count larger than the file",
       [](PeImage& i) { i.Put32(PeImage::kFunctionCount, 0x40000000); },
       "the export address table's count (1073741824) is larger than the file could hold"},
      {"name count larger than the file",
       [](PeImage& i) { i.Put32(PeImage::kNameCount, 0x10000000); },
       "the export name count (268435456) is larger than the file could hold"},
      {"address table past its section", [](PeImage& i) { i.Put32(PeImage::kFunctionCount, 200); },
       "the export address table runs past the end of its section"},
      {"name table in no section", [](PeImage& i) { i.Put32(PeImage::kNamesRva, 0x7000); },
       "the export name table (RVA 0x7000) lies in no section"},
      {"ordinal table in no section", [](PeImage& i) { i.Put32(PeImage::kOrdinalsRva, 0x100000); },
       "the export ordinal table (RVA 0x100000) lies in no section"},
      {"ordinal index outside the address table",
       [](PeImage& i) { i.Put16(i.layout.ordinals + 2, 7); },
       "the ordinal index of export name 1 (7) lies outside the export address table (3 "
       "entries)"},
      {"name in no section", [](PeImage& i) { i.Put32(i.layout.names + 4, 0xFFFFFFF0); },
       "export name 1 (RVA 0xFFFFFFF0) lies in no section"},
      {"name without its NUL at the end of the section",
       [](PeImage& i) {
         i.Put32(i.layout.sectionTable + pe::kSectionVirtualSizeField, i.layout.dataSize - 1);
       },
       "export name 1 has no terminating NUL before the end of its section"},
      {"file cut in a name", [](PeImage& i) { Truncate(i, i.layout.nameStrings[1] + 3); },
       "export name 1 has no terminating NUL before the end of the file"},
      {"file cut in the address table", [](PeImage& i) { Truncate(i, i.layout.functions + 6); },
       "the export address table runs past the end of the file"},
      {"section data beyond the file",
       [](PeImage& i) { i.Put32(i.layout.sectionTable + pe::kSectionRawOffsetField, 0x100000); },
       "the export directory lies past the end of the file"},
      {"table running past the section's data in the file",
       [](PeImage& i) {
         i.Put32(i.layout.sectionTable + pe::kSectionVirtualSizeField, 0x1000);
         i.Put32(i.layout.sectionTable + pe::kSectionRawSizeField, 0x30);
       },
       "the export address table runs past the end of the data the file holds for its section"},
      {"table in the part of the section the file does not hold",
       [](PeImage& i) {
         i.Put32(i.layout.sectionTable + pe::kSectionVirtualSizeField, 0x1000);
         i.Put32(i.layout.sectionTable + pe::kSectionRawSizeField, 0x28);
       },
       "the export address table (RVA 0x1028) lies in a part of its section the file does not "
       "hold"},
  };
  for (const Corruption& row : table) {
    PeImage image = MakePeImage(SmallExports());
    row.breakIt(image);
    try {
      ReadExportTable(image.bytes);
      ADD_FAILURE() << row.what << ": read without a fault";
    } catch (const Failure& fault) {
      EXPECT_EQ(fault.what(), row.message) << row.what;
    }
  }
}

// The forwarder string is held to the same bounds as a name.
TEST(ExportReader, ForwarderWithoutItsNulIsAFault) {
  PeExports exports;
  exports.functions = {{0, "OTHER.Far"}};
  exports.names = {{"Near", 0}};
  PeImage image = MakePeImage(exports);
  // The forwarder is the last string: the section ends before its NUL.
  image.Put32(image.layout.sectionTable + pe::kSectionVirtualSizeField, image.layout.dataSize - 1);
  try {
    ReadExportTable(image.bytes);
    ADD_FAILURE() << "read without a fault";
  } catch (const Failure& fault) {
    EXPECT_STREQ(fault.what(),
                 "the forwarder of export name 0 has no terminating NUL before the end of its "
                 "section");
  }
}

}  // namespace
}  // namespace kavronel::support
