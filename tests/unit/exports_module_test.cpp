// The declaration modules of kavronel-exports' --vba7 and --vb6: the procedure name, Alias and
// parameters each export gets, the exports left out, the lines' shape and the split into
// modules of a thousand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exports/declaration.h"
#include "exports/module_set.h"

namespace kavronel::exports {
namespace {

constexpr std::uint32_t kCode = 0x2000;

NamedExport Named(std::string_view name, std::uint32_t address = kCode) {
  NamedExport entry;
  entry.name = name;
  entry.address = address;
  return entry;
}

ExportTable TableOf(const std::vector<NamedExport>& named, Machine machine,
                    std::vector<OrdinalExport> ordinals = {}) {
  ExportTable table(named);
  table.machine = machine;
  table.hasDirectory = true;
  table.ordinalOnly = std::move(ordinals);
  return table;
}

// The module's lines after the Attribute line, each without its line end.
std::vector<std::string> Lines(const ModuleSet& set, std::size_t file = 0) {
  std::string bytes;
  set.Write(file, "mathx.dll", [&](std::string_view part) { bytes += part; });
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t end = bytes.find("\r\n", at);
    EXPECT_NE(end, std::string::npos) << "a line without CR LF";
    if (end == std::string::npos) break;
    lines.push_back(bytes.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

std::string Declared(std::string_view v, std::string_view alias, std::string_view parameters) {
  return "Declare PtrSafe Sub " + std::string(v) + " Lib \"mathx.dll\" Alias \"" +
         std::string(alias) + "\" (" + std::string(parameters) + ")";
}

struct Case {
  std::string name;
  std::string v;  // empty: left out
  std::string parameters = "ByVal X As LongPtr";
  std::uint32_t address = kCode;
};

void ExpectModule(Machine machine, const std::vector<Case>& cases,
                  const std::vector<std::string>& ordinalLines = {},
                  std::vector<OrdinalExport> ordinals = {}) {
  std::vector<NamedExport> named;
  for (const Case& entry : cases) {
    named.push_back(Named(entry.name, entry.address));
    named.back().data = entry.address == 1;
  }
  ModuleSet set(TableOf(named, machine, std::move(ordinals)), kVba7);
  set.NameModules("mathx");
  const std::vector<std::string> lines = Lines(set);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "Attribute VB_Name = \"mathx\"");
  std::size_t line = 1;
  for (const Case& entry : cases) {
    if (entry.v.empty()) continue;
    ASSERT_LT(line, lines.size()) << entry.name;
    EXPECT_EQ(lines[line++], Declared(entry.v, entry.name, entry.parameters)) << entry.name;
  }
  for (const std::string& expected : ordinalLines) {
    ASSERT_LT(line, lines.size());
    EXPECT_EQ(lines[line++], expected);
  }
  EXPECT_EQ(line, lines.size());
}

const std::string kLong255(255, 'L');
const std::string kLong300 = "N" + std::string(299, 'n');
const std::string kLongest(1013, 'a');
const std::string kTooLong(1014, 'b');

TEST(ExportsModule, GivesEachExportOfAn32BitDllItsNameAliasAndParameters) {
  ExpectModule(Machine::kX86,
               {
                   {"AddNumbers", "AddNumbers"},
                   {"_Stdcall@8", "Stdcall", "ByVal a1 As Long, ByVal a2 As Long"},
                   {"NoArguments@0", "NoArguments", ""},
                   {"Three@12", "Three", "ByVal a1 As Long, ByVal a2 As Long, ByVal a3 As Long"},
                   {"TooMany@244", "TooMany"},
                   {"Odd@6", "Odd"},
                   {"Leading@08", "Leading_08"},  // no decoration: "08" has a leading zero
                   {"@Fast@8", "Fast"},
                   {"Vector@@16", "Vector"},
                   {"_plain", "plain"},
                   {"_cdecl", "cdecl_2"},  // CDecl is reserved
                   {"?Foo@Bar@@QAEXXZ", "X_Foo_Bar__QAEXXZ"},
                   {"_Z5Twicei", "Z5Twicei"},
                   {"__Twice", "X_Twice"},
               });
}

TEST(ExportsModule, KeepsLegalNamesFirstAndMakesTheRestUniqueIgnoringCase) {
  ExpectModule(Machine::kX64,
               {
                   {"_Stdcall@8", "Stdcall_2"},  // the x64 compiler has one convention
                   {"Stdcall", "Stdcall"},       // a legal name keeps itself, even after
                   {"Value", "Value"},
                   {"VALUE", "VALUE_2"},
                   {"value@4", "value_3"},
                   {"Open", "Open_2"},  // reserved in any case
                   {"pRiNt", "pRiNt_2"},
                   {"lib", "lib_2"},  // a Declare's own words
                   {"PtrSafe", "PtrSafe_2"},
                   {"Alias", "Alias_2"},
                   {"MATHX", "MATHX_2"},  // the module's name
                   {"Get$Text", "Get_Text_2"},
                   {"Get_Text", "Get_Text"},
                   {kLong255, kLong255},
                   {kLong300, kLong300.substr(0, 255)},
                   {kLong300 + "x", kLong300.substr(0, 253) + "_2"},
                   // Made sixteen bytes a step: the bytes either side of each kept range, and
                   // names of about a step's length, made "_" in the last step.
                   {"Az09_@[`{/:bcdefghijz", "Az09_______bcdefghijz"},
                   {"?abcdefghijklmn$", "X_abcdefghijklmn_"},
                   {"abcdefghijklmnop$", "abcdefghijklmnop_"},
                   {"a-cdefghijklmnopqrstuvwxyz012345-7", "a_cdefghijklmnopqrstuvwxyz012345_7"},
               });
}

TEST(ExportsModule, LeavesOutWhatNoDeclarationCanCall) {
  const std::string control("Bell\a", 5);
  const std::string beyond = "Caf\xC3\xA9";
  ExpectModule(Machine::kX64,
               {
                   {"Kept", "Kept"},
                   {"", ""},
                   {"#5", ""},
                   {"Say\"Hi\"", ""},
                   {control, ""},
                   {beyond, ""},
                   {kTooLong, ""},
                   {"Unaddressed", "", "", 0},
                   {"Table", "", "", 1},  // data
                   {"With space", "With_space"},
               },
               {Declared("Ordinal_7", "#7", "ByVal X As LongPtr"),
                Declared("Ordinal_65535", "#65535", "ByVal X As LongPtr")},
               {{7, false}, {9, true}, {65535, false}, {65536, false}});
}

TEST(ExportsModule, BreaksALongDeclarationBetweenClauses) {
  const std::string stdcall = std::string(1009, 'a') + "@240";
  const std::vector<NamedExport> named{Named(kLongest), Named(stdcall)};
  ModuleSet set(TableOf(named, Machine::kX86), kVba7);
  set.NameModules("m");
  const std::vector<std::string> lines = Lines(set);
  ASSERT_EQ(lines.size(), 1u + 3 + 4);
  EXPECT_EQ(lines[1], "Declare PtrSafe Sub " + std::string(255, 'a') + " Lib \"mathx.dll\" _");
  EXPECT_EQ(lines[2], "Alias \"" + kLongest + "\" _");
  EXPECT_EQ(lines[3], "(ByVal X As LongPtr)");
  EXPECT_EQ(lines[4], "Declare PtrSafe Sub " + std::string(253, 'a') + "_2 Lib \"mathx.dll\" _");
  EXPECT_EQ(lines[5], "Alias \"" + stdcall + "\" _");
  EXPECT_TRUE(lines[6].starts_with("(ByVal a1 As Long, ByVal a2 As Long,"));
  EXPECT_TRUE(lines[7].ends_with(" ByVal a60 As Long)"));
  for (const std::string& line : lines) EXPECT_LE(line.size(), kLongestLine);
}

TEST(ExportsModule, WritesNoPtrSafeNorLongPtrForVb6) {
  ModuleSet set(TableOf({Named("F")}, Machine::kX86), kVb6);
  set.NameModules("m");
  EXPECT_EQ(Lines(set).at(1), "Declare Sub F Lib \"mathx.dll\" Alias \"F\" (ByVal X As Long)");
}

TEST(ExportsModule, FillsModulesOfAThousandNamedMThenM_2) {
  std::vector<std::string> names;
  for (int i = 0; i < 2001; ++i) names.push_back("F" + std::to_string(i));
  names.push_back("m_2");  // the second module's name, taken by no procedure
  std::vector<NamedExport> named;
  for (const std::string& name : names) named.push_back(Named(name));
  ModuleSet set(TableOf(named, Machine::kX64), kVba7);
  set.NameModules("m");
  ASSERT_EQ(set.files(), 3u);
  EXPECT_EQ(Lines(set, 0).size(), 1001u);
  EXPECT_EQ(Lines(set, 1).at(0), "Attribute VB_Name = \"m_2\"");
  EXPECT_EQ(Lines(set, 1).at(1), Declared("F1000", "F1000", "ByVal X As LongPtr"));
  const std::vector<std::string> last = Lines(set, 2);
  ASSERT_EQ(last.size(), 3u);
  EXPECT_EQ(last[0], "Attribute VB_Name = \"m_3\"");
  EXPECT_EQ(last[2], Declared("m_2_2", "m_2", "ByVal X As LongPtr"));
}

TEST(ExportsModule, MakesTheModuleNameLegal) {
  struct Stem {
    std::string stem;
    std::size_t files;
    std::string first;
    std::string second;
  };
  for (const Stem& entry : std::vector<Stem>{
           {"libvips-42", 1, "libvips_42", "libvips_42_2"},
           {"7zip", 1, "X7zip", "X7zip_2"},
           {"\xD0\x9F", 1, "X__", "X___2"},
           {"string", 1, "string_", "string__2"},
           {std::string(40, 'a'), 1, std::string(31, 'a'), ""},
           {std::string(40, 'a'), 12, std::string(28, 'a'), std::string(28, 'a') + "_2"},
       }) {
    const ModuleNames modules(entry.stem, entry.files);
    EXPECT_EQ(modules.NameOf(0), entry.first) << entry.stem;
    if (!entry.second.empty()) {
      EXPECT_EQ(modules.NameOf(1), entry.second) << entry.stem;
    }
  }
  EXPECT_EQ(StemOf("lib/duckdb.dll"), "duckdb");
  EXPECT_EQ(StemOf("C:\\Out\\DUCKDB.BAS"), "DUCKDB");
  EXPECT_EQ(StemOf("a.b.c"), "a.b");
}

}  // namespace
}  // namespace kavronel::exports
