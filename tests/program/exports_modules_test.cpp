// The built kavronel-exports writing declaration modules (--vba7, --vb6): the mingw-w64 DLLs
// built with the tests line by line, the modules of a DLL too large for one, and the module of
// every Wine DLL checked by the line rules of Visual Basic's Declare statement and against
// Debian's pefile.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "exports/vb_identifier.h"
#include "support/fixture_dlls.h"
#include "support/pe_image.h"
#include "support/pefile_reading.h"
#include "support/run_binary.h"
#include "support/run_program.h"
#include "support/test_directory.h"

namespace kavronel::support {
namespace {

namespace fs = std::filesystem;

ProgramRun RunExports(const std::vector<std::string>& arguments) {
  return RunProgram(KAVRONEL_EXPORTS_BINARY, arguments);
}

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The physical lines of a module, each without its CR LF; a line without one fails the test.
std::vector<std::string> PhysicalLines(const std::string& module) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < module.size();) {
    const std::size_t end = module.find("\r\n", at);
    if (end == std::string::npos) {
      ADD_FAILURE() << "a line without CR LF: " << module.substr(at, 80);
      break;
    }
    lines.push_back(module.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

bool IsReservedOrDeclareWord(const std::string& name) {
  std::string lower = name;
  std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
  return !exports::IsVbIdentifier(name) || lower == "lib" || lower == "alias" || lower == "ptrsafe";
}

std::string Folded(std::string name) {
  std::transform(name.begin(), name.end(), name.begin(), ::tolower);
  return name;
}

// One declaration as a module states it.
struct Declaration {
  std::string name;
  std::string library;
  std::string alias;
  std::string parameters;
};

// The rules of a module that Visual Basic imports as it is: the Attribute line with a legal
// module name, then declarations of one shape, each physical line of at most 1,023 bytes of
// ASCII, broken after " _" at most 24 times and never inside a string, every name legal.
// Gives the declarations, in order.
std::vector<Declaration> CheckedDeclarations(const std::string& module, std::string& moduleName,
                                             bool vba7, const std::string& what) {
  static const std::regex kAttribute(R"re(Attribute VB_Name = "([A-Za-z][A-Za-z0-9_]{0,30})")re");
  static const std::regex kDeclare7(
      R"re(Declare PtrSafe Sub ([A-Za-z][A-Za-z0-9_]*) Lib "([^"]*)" Alias "([^"]*)" \((.*)\))re");
  static const std::regex kDeclare6(
      R"re(Declare Sub ([A-Za-z][A-Za-z0-9_]*) Lib "([^"]*)" Alias "([^"]*)" \((.*)\))re");
  std::vector<Declaration> declarations;
  const std::vector<std::string> lines = PhysicalLines(module);
  std::smatch match;
  if (lines.empty() || !std::regex_match(lines[0], match, kAttribute)) {
    ADD_FAILURE() << what << ": no Attribute line";
    return declarations;
  }
  moduleName = match[1];
  std::string logical;
  int breaks = 0;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    EXPECT_LE(line.size(), 1023u) << what;
    EXPECT_TRUE(std::all_of(line.begin(), line.end(), [](char c) {
      return static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x7F;
    })) << what;
    if (line.ends_with(" _")) {
      logical += line.substr(0, line.size() - 1);
      // Never inside a string: an even count of quotation marks before each break.
      EXPECT_EQ(std::count(logical.begin(), logical.end(), '"') % 2, 0) << what << ": " << line;
      ++breaks;
      continue;
    }
    logical += line;
    EXPECT_LE(breaks, 24) << what;
    if (!std::regex_match(logical, match, vba7 ? kDeclare7 : kDeclare6)) {
      ADD_FAILURE() << what << ": no declaration: " << logical.substr(0, 200);
    } else {
      declarations.push_back({match[1], match[2], match[3], match[4]});
      const Declaration& last = declarations.back();
      EXPECT_LE(last.name.size(), 255u) << what;
      EXPECT_FALSE(IsReservedOrDeclareWord(last.name)) << what << ": " << last.name;
    }
    logical.clear();
    breaks = 0;
  }
  EXPECT_TRUE(logical.empty()) << what << ": a break after the last line";
  return declarations;
}

// The parameters a declaration of alias should have: K Longs for a 32-bit stdcall name whose
// decoration says 4K bytes, at most 240; one placeholder else.
std::string ExpectedParameters(const std::string& alias, bool x86, bool vba7) {
  static const std::regex kStdcall(R"(_?[^@]+@(0|[1-9][0-9]*))");
  std::smatch match;
  if (x86 && !alias.starts_with("@") && std::regex_match(alias, match, kStdcall)) {
    const unsigned long bytes = std::stoul(match[1]);
    if (bytes % 4 == 0 && bytes <= 240) {
      std::string parameters;
      for (unsigned long k = 1; k <= bytes / 4; ++k) {
        parameters +=
            (k == 1 ? "" : ", ") + std::string("ByVal a") + std::to_string(k) + " As Long";
      }
      return parameters;
    }
  }
  return vba7 ? "ByVal X As LongPtr" : "ByVal X As Long";
}

class ExportsModules : public ::testing::Test {
 protected:
  // The module files written for dll with -o stem.BAS, in order, and the run.
  std::vector<fs::path> WriteModules(const std::string& dll, const std::string& stem,
                                     const std::string& dialect, ProgramRun& run) {
    const fs::path first = directory_ / (stem + ".BAS");
    run = RunExports({dialect, "-o", first.string(), dll});
    std::vector<fs::path> files;
    if (fs::exists(first)) files.push_back(first);
    for (int n = 2; fs::exists(directory_ / (stem + "_" + std::to_string(n) + ".BAS")); ++n) {
      files.push_back(directory_ / (stem + "_" + std::to_string(n) + ".BAS"));
    }
    return files;
  }

  // Every declaration of a module set, checked by the rules, its names unique ignoring case
  // with the modules' names among them, and each with library and its parameters.
  std::vector<Declaration> CheckedSet(const std::vector<fs::path>& files, bool x86, bool vba7,
                                      const std::string& library) {
    std::vector<Declaration> all;
    std::set<std::string> taken;
    std::vector<std::string> modules;
    for (const fs::path& file : files) {
      std::string moduleName;
      const std::vector<Declaration> declarations =
          CheckedDeclarations(Read(file), moduleName, vba7, file.string());
      EXPECT_LE(declarations.size(), 1000u) << file;
      EXPECT_TRUE(taken.insert(Folded(moduleName)).second) << file << ": " << moduleName;
      modules.push_back(moduleName);
      all.insert(all.end(), declarations.begin(), declarations.end());
    }
    for (std::size_t i = 1; i < modules.size(); ++i) {
      EXPECT_EQ(modules[i], modules[0] + "_" + std::to_string(i + 1));
    }
    for (const Declaration& declaration : all) {
      EXPECT_TRUE(taken.insert(Folded(declaration.name)).second) << declaration.name;
      EXPECT_EQ(declaration.library, library);
      if (declaration.alias.starts_with("#")) {
        EXPECT_EQ(declaration.name.substr(0, 8), "Ordinal_");
        EXPECT_EQ(declaration.parameters, vba7 ? "ByVal X As LongPtr" : "ByVal X As Long");
      } else {
        EXPECT_EQ(declaration.parameters, ExpectedParameters(declaration.alias, x86, vba7))
            << declaration.alias;
      }
    }
    return all;
  }

  const TestDirectory scratch_{"kavronel-exports-module"};
  const fs::path& directory_ = scratch_.path();
};

TEST_F(ExportsModules, DeclaresTheDllsBuiltWithMingwLineByLine) {
  struct Fixture {
    const char* dll;
    const char* stdcall;  // Stdcall's Alias and parameters
    const char* machineNote;
  };
  for (const Fixture& fixture :
       {Fixture{"mathx64.dll", "\"Stdcall\" (ByVal X As LongPtr)",
                "an x64 DLL: it loads only in 64-bit Office for x64"},
        Fixture{"mathx32.dll", "\"Stdcall@8\" (ByVal a1 As Long, ByVal a2 As Long)",
                "an x86 DLL: it loads only in 32-bit Office and VB6"}}) {
    const std::string path = FixtureDll(fixture.dll);
    if (path.empty()) GTEST_SKIP() << "mingw-w64 not installed: " << fixture.dll << " not built";
    const ProgramRun run = RunExports({"--vba7", path});
    EXPECT_EQ(run.exitStatus, 0) << run.errors;
    const std::string stem = std::string(fixture.dll).substr(0, 7);
    const std::string lib = " Lib \"" + std::string(fixture.dll) + "\" Alias ";
    const std::string longName(265, 'N');
    std::string longAlias = "LongName";
    while (longAlias.size() < 264) longAlias += "Name";
    const std::string declare = "Declare PtrSafe Sub ";
    const std::string placeholder = " (ByVal X As LongPtr)";
    const std::vector<std::string> expected{
        "Attribute VB_Name = \"" + stem + "\"",
        declare + "AddNumbers" + lib + "\"AddNumbers\"" + placeholder,
        declare + "Get_Text" + lib + "\"Get$Text\"" + placeholder,
        declare + longAlias.substr(0, 255) + lib + "\"" + longAlias + "\"" + placeholder,
        declare + "Moved" + lib + "\"Moved\"" + placeholder,  // forwarded: a procedure
        declare + "MulNumbers" + lib + "\"MulNumbers\"" + placeholder,
        declare + "Open_2" + lib + "\"Open\"" + placeholder,  // Open is reserved
        declare + "Stdcall" + lib + fixture.stdcall,
        // Table, data, left out; VALUE sorts first and keeps its name.
        declare + "VALUE" + lib + "\"VALUE\"" + placeholder,
        declare + "Value_2" + lib + "\"Value\"" + placeholder,
        declare + "Underscore" + lib + "\"_Underscore\"" + placeholder,
        declare + "Z5Twicei" + lib + "\"_Z5Twicei\"" + placeholder,
        declare + "Ordinal_7" + lib + "\"#7\"" + placeholder,
    };
    EXPECT_EQ(PhysicalLines(run.output), expected) << fixture.dll;
    const std::string prefix = "kavronel-exports: " + path + ": ";
    EXPECT_NE(run.errors.find(prefix + fixture.machineNote + "\n"), std::string::npos);
    EXPECT_NE(run.errors.find(prefix + "1 data export left out (its address lies outside the DLL's "
                                       "code: no procedure to call): Table\n"),
              std::string::npos)
        << run.errors;
    const bool x86 = std::string(fixture.dll) == "mathx32.dll";
    EXPECT_TRUE(run.errors.ends_with(prefix + "module " + stem + ": 12 declarations in 1 file, " +
                                     (x86 ? "8" : "7") +
                                     " under a made name, 1 data export and 0 names left out\n"))
        << run.errors;
    EXPECT_EQ(run.errors.find("error 49") != std::string::npos, x86) << run.errors;

    // VB6's: the same lines without PtrSafe, and a placeholder of a Long.
    const ProgramRun vb6 = RunExports({"--vb6", "--as", "C:\\Program Files\\Math X\\x.dll", path});
    EXPECT_EQ(vb6.exitStatus, 0) << vb6.errors;
    EXPECT_EQ(vb6.output.find("PtrSafe"), std::string::npos);
    EXPECT_EQ(vb6.output.find("As LongPtr"), std::string::npos);
    EXPECT_NE(vb6.output.find("Declare Sub AddNumbers Lib \"C:\\Program Files\\Math X\\x.dll\" "
                              "Alias \"AddNumbers\" (ByVal X As Long)\r\n"),
              std::string::npos);
  }
}

TEST_F(ExportsModules, FillsModulesOfAThousandBesideTheOutputFile) {
  PeExports exports;
  for (int i = 0; i < 2500; ++i) {
    exports.functions.push_back({0x2000, std::nullopt});
    exports.names.push_back({"Proc" + std::to_string(i), static_cast<std::uint16_t>(i)});
  }
  const fs::path dll = directory_ / "many.dll";
  Write(dll, MakePeImage(exports).bytes);
  ProgramRun run;
  const std::vector<fs::path> files = WriteModules(dll.string(), "DUCKDB", "--vba7", run);
  EXPECT_EQ(run.exitStatus, 0) << run.errors;
  ASSERT_EQ(files.size(), 3u);
  const std::vector<Declaration> all = CheckedSet(files, false, true, "many.dll");
  ASSERT_EQ(all.size(), 2500u);
  for (std::size_t i = 0; i < all.size(); ++i) EXPECT_EQ(all[i].alias, "Proc" + std::to_string(i));
  EXPECT_TRUE(run.errors.ends_with(
      "module DUCKDB: 2500 declarations in 3 files, 0 under a made name, 0 data exports and 0 "
      "names left out\n"))
      << run.errors;
  // No temporary file stays beside them.
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(directory_)) ++entries;
  EXPECT_EQ(entries, 4u);

  // Standard output and a device hold one module only.
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--vba7", dll.string()},
        std::vector<std::string>{"--vba7", "-o", "/dev/null", dll.string()}}) {
    const ProgramRun refused = RunExports(arguments);
    EXPECT_EQ(refused.exitStatus, 1);
    EXPECT_EQ(refused.output, "");
    EXPECT_NE(refused.errors.find("the 2500 declarations fill 3 modules of at most 1000, each a "
                                  "file of its own: give -o FILE.BAS"),
              std::string::npos)
        << refused.errors;
  }
}

TEST_F(ExportsModules, RefusesALibraryPathNoLibCanHold) {
  const fs::path dll = directory_ / "m.dll";
  Write(dll, MakePeImage(SmallExports()).bytes);
  struct Row {
    std::vector<std::string> arguments;
    std::string why;
  };
  const fs::path quoted = directory_ / "a\"b.dll";
  fs::copy_file(dll, quoted);
  const fs::path russian = directory_ / "\xD0\x9C.dll";
  fs::copy_file(dll, russian);
  for (const Row& row : std::vector<Row>{
           {{"--as", "", dll.string()}, "cannot use  as the library path: it is empty\n"},
           {{quoted.string()},
            "cannot use a\"b.dll as the library path (the DLL's file name): it holds a "
            "quotation mark, which would end the Lib string; give the name Visual Basic is to "
            "load the DLL by with --as\n"},
           {{"--as", "a\tb.dll", dll.string()},
            "cannot use a\\x09b.dll as the library path: it holds a control character\n"},
           {{"--as", std::string(1016, 'a'), dll.string()}, "it is too long for one line"},
           {{russian.string()}, "which a module's Lib cannot hold here"},
       }) {
    std::vector<std::string> arguments{"--vba7"};
    arguments.insert(arguments.end(), row.arguments.begin(), row.arguments.end());
    const ProgramRun run = RunExports(arguments);
    EXPECT_EQ(run.exitStatus, 1) << row.why;
    EXPECT_EQ(run.output, "");
    EXPECT_NE(run.errors.find(row.why), std::string::npos) << run.errors;
  }
  // A long file name and any Windows path are no refusal.
  EXPECT_EQ(
      RunExports({"--vba7", "--as", "C:\\Users\\Me\\libvips-42.dll", dll.string()}).exitStatus, 0);
}

// What a module keeps of a named procedure: a name that is not empty, does not begin with "#",
// holds printable ASCII but the quotation mark, and whose Alias clause fits a line.
bool Declarable(const std::string& name) {
  return !name.empty() && name[0] != '#' && name.size() <= 1013 &&
         std::all_of(name.begin(), name.end(), [](char c) {
           return static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x7F &&
                  c != '"';
         });
}

// The Alias of each export a module declares, in its order, as pefile reads the DLL.
std::vector<std::string> AliasesOf(const PefileDll& dll) {
  std::vector<std::string> aliases;
  for (const PefileExport& entry : dll.named) {
    if (entry.kind == PefileKind::kProcedure && Declarable(entry.name))
      aliases.push_back(entry.name);
  }
  for (const PefileExport& entry : dll.ordinalOnly) {
    if (entry.kind == PefileKind::kProcedure && entry.ordinal <= 65535) {
      aliases.push_back("#" + std::to_string(entry.ordinal));
    }
  }
  return aliases;
}

// Wine's DLLs and mingw-w64's runtime DLLs (libstdc++, libgcc, winpthread, zlib), for x86-64 and
// x86: DLLs nobody here made.
TEST_F(ExportsModules, DeclaresEveryWineAndMingwDllByTheRulesAndAsPefileReadsIt) {
  if (std::system("/usr/bin/python3 -c 'import pefile' 2>/dev/null") != 0) {
    GTEST_SKIP() << "Debian's python3-pefile not installed";
  }
  const std::vector<std::string> dlls =
      DllsIn({"/usr/lib/x86_64-linux-gnu/wine/x86_64-windows",
              "/usr/lib/x86_64-linux-gnu/wine/i386-windows", "/usr/lib/gcc/x86_64-w64-mingw32",
              "/usr/lib/gcc/i686-w64-mingw32", "/usr/x86_64-w64-mingw32/lib",
              "/usr/i686-w64-mingw32/lib"});
  if (dlls.empty()) GTEST_SKIP() << "no Wine DLLs installed (Debian's wine)";
  const std::map<std::string, PefileDll> reference = ReadWithPefile(dlls, directory_);
  ASSERT_EQ(reference.size(), dlls.size());
  std::size_t compared = 0, declarations = 0, split = 0;
  for (const auto& [dll, exports] : reference) {
    if (exports.warned) continue;
    ++compared;
    for (const bool vba7 : {true, false}) {
      if (!vba7 && compared % 10 != 1) continue;  // VB6's for a tenth of them
      ProgramRun run;
      const std::vector<fs::path> files =
          WriteModules(dll, "M" + std::to_string(compared), vba7 ? "--vba7" : "--vb6", run);
      EXPECT_EQ(run.exitStatus, 0) << dll << ": " << run.errors;
      const std::vector<Declaration> all =
          CheckedSet(files, exports.machine == exports::pe::kMachineI386, vba7,
                     fs::path(dll).filename().string());
      std::vector<std::string> aliases;
      for (const Declaration& declaration : all) aliases.push_back(declaration.alias);
      EXPECT_EQ(aliases, AliasesOf(exports)) << dll;
      if (vba7) {
        declarations += all.size();
        split += files.size() > 1;
      } else {
        for (const fs::path& file : files) {
          const std::string module = Read(file);
          EXPECT_EQ(module.find("PtrSafe"), std::string::npos) << dll;
          EXPECT_EQ(module.find("As LongPtr"), std::string::npos) << dll;
        }
      }
      for (const fs::path& file : files) fs::remove(file);
    }
  }
  std::cout << "modules: " << compared << " DLLs, " << declarations << " declarations, " << split
            << " in more than one module\n";
  EXPECT_GT(compared, 0u);
}

}  // namespace
}  // namespace kavronel::support
