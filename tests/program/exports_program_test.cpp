// The built kavronel-exports: its command line, its refusals, -o, the mingw-w64 DLLs built with
// the tests, the whole pipeline through kavronel, and Debian's pefile on every Wine DLL.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "exports/listing.h"
#include "support/fixture_dlls.h"
#include "support/listing.h"
#include "support/pe_image.h"
#include "support/pefile_reading.h"
#include "support/run_binary.h"
#include "support/run_program.h"
#include "support/temp_drive.h"
#include "support/test_directory.h"

namespace kavronel::support {
namespace {

namespace fs = std::filesystem;

const std::string kHead = ListingHead("C:\\LIBS\\MATHX.DLL");

// Runs the program to its end and gives its status and both outputs. It shares its name with a
// function in another test program file without conflict, since both stand in unnamed namespaces.
ProgramRun RunExports(const std::vector<std::string>& arguments) {
  return RunProgram(KAVRONEL_EXPORTS_BINARY, arguments);
}

// Counts newlines, so a last line without one is not counted. A result of 1 thus says that a
// message is a single line or that only its end lacks a newline.
std::size_t Lines(const std::string& text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// A directory of its own for each test, gone at its end.
class ExportsProgram : public ::testing::Test {
 protected:
  // A sound DLL made by the test, under name.
  std::string PutDll(const std::string& name, const PeImage& image = MakePeImage(SmallExports())) {
    // The file is written straight into the test's directory and its full path is returned, ready
    // to be passed as an argument and to be found again in messages.
    const fs::path path = directory_ / name;
    Write(path, image.bytes);
    return path.string();
  }
  // The names are sorted because a directory is read in no fixed order. Comparing the complete
  // list shows any file a run has left behind, whatever its name.
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory_))
      names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  // scratch_ has to come before directory_, which refers into it and is initialized after it.
  const TestDirectory scratch_{"kavronel-exports"};
  const fs::path& directory_ = scratch_.path();
};

TEST_F(ExportsProgram, HelpAndVersionGoToStandardOutput) {
  const ProgramRun help = RunExports({"--help"});
  EXPECT_EQ(help.exitStatus, 0);
  EXPECT_TRUE(help.output.starts_with(
      "Usage: kavronel-exports [--vba7 | --vb6 | --vb-names] [--as PATH] [-o FILE]\n"));
  EXPECT_EQ(help.errors, "");
  for (std::size_t at = 0; at < help.output.size();) {
    const std::size_t end = help.output.find('\n', at);
    EXPECT_LE(end - at, 79u) << help.output.substr(at, end - at);
    at = end + 1;
  }
  // The two steps as typed here: the listing where kavronel reads it, its folder made first.
  EXPECT_NE(help.output.find(
                "  mkdir -p Temp && kavronel-exports -o Temp/Temp.EXP mathx.dll && kavronel\n"),
            std::string::npos);
  EXPECT_EQ(RunExports({"x.dll", "-h"}).output, help.output);
  const ProgramRun version = RunExports({"--version"});
  EXPECT_EQ(version.exitStatus, 0);
  EXPECT_EQ(version.output, "kavronel-exports " KAVRONEL_VERSION "\n");
}

TEST_F(ExportsProgram, UsageErrorsAreOneLineAndStatus2) {
  const std::string dll = PutDll("mathx.dll");
  // The first entry is an empty argument list. The others give a second library, an option without
  // its value, an unknown option, and options given twice, once with both the spaced and the "="
  // form.
  const std::vector<std::vector<std::string>> mistakes{{},
                                                       {dll, dll},
                                                       {"--as"},
                                                       {dll, "-o"},
                                                       {"--bogus", dll},
                                                       {"--as", "A.DLL", "--as=B.DLL", dll},
                                                       {"-o", "a", "-o", "b", dll}};
  for (const std::vector<std::string>& arguments : mistakes) {
    const ProgramRun run = RunExports(arguments);
    EXPECT_EQ(run.exitStatus, 2) << run.errors;
    EXPECT_EQ(run.output, "");
    // Exactly one newline: the mistake and the usage text have to share a line.
    EXPECT_EQ(Lines(run.errors), 1u) << run.errors;
    EXPECT_NE(run.errors.find("usage: kavronel-exports"), std::string::npos) << run.errors;
  }
  EXPECT_EQ(Entries(), std::vector<std::string>{"mathx.dll"});
}

TEST_F(ExportsProgram, WritesTheListingOfADllWithTheDefaultOrGivenPath) {
  const std::string dll = PutDll("mathx.dll");
  const ProgramRun run = RunExports({dll});
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.output,
            ListingHead("MATHX.DLL") + "1 0 AddNumbers (2000)\r\n2 1 MulNumbers (2010)\r\n\r\n");
  EXPECT_EQ(run.errors, "kavronel-exports: " + dll +
                            ": 1 export by ordinal only left out (no name to declare)\n"
                            "kavronel-exports: " +
                            dll +
                            ": a 64-bit DLL: 32-bit Visual Basic cannot load it, and 64-bit VBA "
                            "needs PtrSafe declarations (--vba7 writes them)\n");
  const ProgramRun named = RunExports({"--as=C:\\LIBS\\MATHX.DLL", dll});
  EXPECT_EQ(named.output, kHead + "1 0 AddNumbers (2000)\r\n2 1 MulNumbers (2010)\r\n\r\n");
}

TEST_F(ExportsProgram, RefusesALibraryPathKavronelCannotUseAndSuggestsAs) {
  const std::string dll = PutDll("d3dcompiler_42.dll");
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{dll},
        {"--as", "C:\\LIBS\\NUL.DLL", dll},
        {"--as", "MATHX", dll},
        {"-o", (directory_ / "out.exp").string(), dll},
        {"-o", (directory_ / "no" / "out.exp").string(), dll}}) {
    const ProgramRun run = RunExports(arguments);
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(Lines(run.errors), 1u) << run.errors;
    EXPECT_NE(run.errors.find("--as"), std::string::npos) << run.errors;
  }
  EXPECT_NE(RunExports({dll}).errors.find(
                "it has more than eight characters before a dot; try --as D3DCOMPI.DLL"),
            std::string::npos);
  EXPECT_EQ(Entries(), std::vector<std::string>{"d3dcompiler_42.dll"});
}

// kavronel on a drive whose c:\Temp\Temp.EXP kavronel-exports wrote with these arguments: the
// module at modulePath, or none when either program failed.
std::optional<std::string> ModuleThroughKavronel(std::vector<std::string> arguments,
                                                 const std::string& modulePath) {
  TempDrive drive;
  fs::create_directories(drive.PathOf("LIBS"));
  fs::create_directories(drive.PathOf("Temp"));
  arguments.insert(arguments.begin(), {"-o", drive.PathOf("Temp/Temp.EXP")});
  if (RunExports(arguments).exitStatus != 0) return std::nullopt;
  if (RunKavronel({drive.Root(), {}, std::nullopt}).exitStatus != 0) return std::nullopt;
  return drive.Get(modulePath);
}

// Real DLLs whose names no DOS name can hold: the line says why and gives a name that works,
// with which the listing goes through kavronel into a module of that name. libssp-0.dll has a
// name kavronel can use as it is. mingw-w64's runtime DLLs are tried in both its folders.
TEST_F(ExportsProgram, ADllNameNoDosNameCanHoldGetsAReadyName) {
  const std::string kLong = "has more than eight characters before a dot";
  const std::string kPlus = "holds '+', a character no DOS name can hold";
  struct Case {
    std::string dll;  // a runtime DLL's name, or with a '*' a name for a DLL the test makes
    std::string why;  // empty: taken as it is
    std::string ready;
  };
  const Case cases[] = {
      {"libatomic-1.dll", kLong, "LIBATOMI.DLL"},
      {"libgcc_s_seh-1.dll", kLong, "LIBGCC_S.DLL"},
      {"libgcc_s_dw2-1.dll", kLong, "LIBGCC_S.DLL"},
      {"libgfortran-5.dll", kLong, "LIBGFORT.DLL"},
      {"libgomp-1.dll", kLong, "LIBGOMP1.DLL"},
      {"libobjc-4.dll", kLong, "LIBOBJC4.DLL"},
      {"libquadmath-0.dll", kLong, "LIBQUADM.DLL"},
      {"libssp-0.dll", "", "LIBSSP-0.DLL"},
      {"libstdc++-6.dll", kLong + " and " + kPlus, "LIBSTDC6.DLL"},
      {"*libcrypto-3-x64.dll", kLong, "LIBCRYPT.DLL"},
      {"*python311.dll", kLong, "PYTHON31.DLL"},
      {"*_ctypes_test.pyd", kLong, "LIBRARY.DLL"},
      {"*a+b.ocx", kPlus, "AB.OCX"},
  };
  std::size_t real = 0;
  for (const Case& c : cases) {
    std::vector<std::string> dlls;
    if (c.dll.starts_with("*")) {
      dlls.push_back(PutDll(c.dll.substr(1)));
    } else {
      for (const std::string folder : {"/usr/lib/gcc/x86_64-w64-mingw32/12-posix/",
                                       "/usr/lib/gcc/i686-w64-mingw32/12-posix/"}) {
        if (fs::exists(folder + c.dll)) dlls.push_back(folder + c.dll);
      }
      real += dlls.size();
    }
    for (const std::string& dll : dlls) {
      SCOPED_TRACE(dll);
      const std::string name = fs::path(dll).filename().string();
      const ProgramRun run = RunExports({dll});
      if (c.why.empty()) {
        EXPECT_EQ(run.exitStatus, 0) << run.errors;
      } else {
        EXPECT_EQ(run.exitStatus, 1);
        EXPECT_EQ(run.output, "");
        std::string upper = name;
        std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);
        EXPECT_EQ(run.errors, "kavronel-exports: cannot use " + upper +
                                  " as the library path (the DLL's file name): it " + c.why +
                                  "; try --as " + c.ready +
                                  " (or any DOS name with 8.3 components): Visual Basic will load "
                                  "the DLL by that name, so copy or rename the DLL to it\n");
      }
      const std::string base = c.ready.substr(0, c.ready.size() - 4);
      const std::optional<std::string> module =
          ModuleThroughKavronel({"--as", c.ready, dll}, base + ".BAS");
      ASSERT_TRUE(module);
      EXPECT_TRUE(module->starts_with("Attribute VB_Name = \"" + base + "\"\r\n")) << *module;
      EXPECT_NE(module->find("Declare Sub "), std::string::npos);
      EXPECT_NE(module->find(" Lib \"" + c.ready + "\" (ByVal X)\r\n"), std::string::npos);
    }
  }
  if (real == 0) std::cout << "mingw-w64's runtime DLLs not installed: made DLLs only\n";
}

// The file's own fault comes first, before a library path that its name could not give and
// before an output that could not be written.
TEST_F(ExportsProgram, ABadFileGivesOneLineAndNoListing) {
  PeImage broken = MakePeImage(SmallExports());
  broken.Put32(PeImage::kNamesRva, 0x7000);
  const std::string dll = PutDll("mathx_broken.dll", broken);
  const std::string missing = (directory_ / "does-not-exist-at-all.dll").string();
  const std::string text = (directory_ / "passwd").string();
  std::ofstream(text) << "root:x:0:0:root:/root:/bin/bash\n";
  const std::string output = (directory_ / "old.exp").string();
  std::ofstream(output) << "old listing";
  const std::pair<std::string, std::string> cases[] = {
      {dll,
       "kavronel-exports: " + dll + ": the export name table (RVA 0x7000) lies in no section\n"},
      {missing, "kavronel-exports: " + missing + ": cannot open: No such file or directory\n"},
      {directory_.string(),
       "kavronel-exports: " + directory_.string() + ": not a regular file (a directory)\n"},
      {text, "kavronel-exports: " + text + ": not a PE file (no MZ signature)\n"},
  };
  for (const auto& [file, message] : cases) {
    for (const std::string& target : {std::string(), output, (directory_ / "no/x.exp").string()}) {
      std::vector<std::string> arguments{file};
      if (!target.empty()) arguments.insert(arguments.begin(), {"-o", target});
      EXPECT_EQ(RunExports(arguments).errors, message);
      arguments.insert(arguments.begin(), {"--as", "MATHX.DLL"});
      const ProgramRun run = RunExports(arguments);
      EXPECT_EQ(run.exitStatus, 1);
      EXPECT_EQ(run.output, "");
      EXPECT_EQ(run.errors, message);
      EXPECT_EQ(Read(output), "old listing");
    }
  }
  EXPECT_EQ(Entries(), (std::vector<std::string>{"mathx_broken.dll", "old.exp", "passwd"}));
}

// A PE image without the DLL flag is named a program in the notes; its exports, if it has any,
// are listed as a DLL's.
TEST_F(ExportsProgram, AProgramIsNamedSoAndItsExportsListed) {
  const std::string dll = PutDll("mathx.dll");
  PeImage image = MakePeImage(SmallExports());
  image.Put16(PeLayout::kFileHeader + exports::pe::kCharacteristicsField, 0x0022);
  const std::string program = PutDll("tool.exe", image);
  const ProgramRun run = RunExports({"--as", "MATHX.DLL", program});
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.output, RunExports({"--as", "MATHX.DLL", dll}).output);
  const std::string prefix = "kavronel-exports: " + program + ": ";
  EXPECT_EQ(run.errors, prefix +
                            "a program, not a DLL (its file header's DLL flag is clear): its "
                            "exports are listed as a DLL's would be\n" +
                            prefix + "1 export by ordinal only left out (no name to declare)\n" +
                            prefix +
                            "a 64-bit program: 32-bit Visual Basic cannot load it, and 64-bit VBA "
                            "needs PtrSafe declarations (--vba7 writes them)\n");

  const std::string notepad = "/usr/lib/x86_64-linux-gnu/wine/x86_64-windows/notepad.exe";
  if (!fs::exists(notepad)) GTEST_SKIP() << "Wine's notepad.exe not installed";
  const ProgramRun wine = RunExports({notepad});
  EXPECT_EQ(wine.exitStatus, 0);
  EXPECT_EQ(wine.output, ListingHead("NOTEPAD.EXE") + "\r\n");
  EXPECT_NE(wine.errors.find(": a program, not a DLL"), std::string::npos) << wine.errors;
  EXPECT_NE(wine.errors.find(": the program has no export directory"), std::string::npos);
}

TEST_F(ExportsProgram, OutputFileIsWrittenWholeOrNotAtAll) {
  const std::string dll = PutDll("mathx.dll");
  const std::string expected = RunExports({dll}).output;
  const fs::path output = directory_ / "Temp.EXP";
  std::ofstream(output) << std::string(5000, 'x');
  const ProgramRun run = RunExports({"-o", output.string(), dll});
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.output, "");
  EXPECT_EQ(Read(output), expected);
  EXPECT_EQ(Entries(), (std::vector<std::string>{"Temp.EXP", "mathx.dll"}));
  const mode_t mask = umask(0);
  umask(mask);
  struct stat status {};
  ASSERT_EQ(stat(output.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0666 & ~mask);

  // A directory that cannot be written: the message, and nothing left behind.
  const fs::path missing = directory_ / "no" / "Temp.EXP";
  const ProgramRun failed = RunExports({"-o", missing.string(), dll});
  EXPECT_EQ(failed.exitStatus, 1);
  EXPECT_EQ(Lines(failed.errors), 1u);
  EXPECT_NE(failed.errors.find("its directory does not exist"), std::string::npos) << failed.errors;
  EXPECT_EQ(Entries(), (std::vector<std::string>{"Temp.EXP", "mathx.dll"}));
}

// The rows of a listing with each address put as ADDR, as the linker chooses the addresses.
std::string RowsWithoutAddresses(const std::string& listing) {
  // Only capital hexadecimal digits in brackets at a row's end match: "1 0 AddNumbers (2000)"
  // becomes "1 0 AddNumbers (ADDR)", while "(forwarded to KERNEL32.Beep)" stays, since it holds
  // small letters and spaces.
  return std::regex_replace(listing, std::regex(R"(\([0-9A-F]+\)\r\n)"), "(ADDR)\r\n");
}

TEST_F(ExportsProgram, ListsTheExportsOfDllsBuiltWithMingw) {
  struct Case {
    const char* dll;
    const char* stdcallName;
    std::size_t aliasNames;
  };
  for (const Case& dll : {Case{"mathx64.dll", "Stdcall", 4}, Case{"mathx32.dll", "Stdcall@8", 5}}) {
    const std::string path = FixtureDll(dll.dll);
    if (path.empty()) {
      std::cout << "mingw-w64 not installed: " << dll.dll << " not built, not tested\n";
      continue;
    }
    const ProgramRun run = RunExports({"--as", "C:\\LIBS\\MATHX.DLL", path});
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(RowsWithoutAddresses(run.output),
              kHead +
                  "1 0 AddNumbers (ADDR)\r\n2 1 Get$Text (ADDR)\r\n"
                  "4 3 Moved (forwarded to KERNEL32.Beep)\r\n5 4 MulNumbers (ADDR)\r\n"
                  "6 5 Open (ADDR)\r\n8 6 " +
                  dll.stdcallName +
                  " (ADDR)\r\n"
                  "9 7 Table (ADDR)\r\n10 8 VALUE (ADDR)\r\n11 9 Value (ADDR)\r\n"
                  "12 A _Underscore (ADDR)\r\n13 B _Z5Twicei (ADDR)\r\n\r\n");
    const std::string prefix = "kavronel-exports: " + path + ": ";
    EXPECT_NE(run.errors.find(prefix + "1 export by ordinal only left out"), std::string::npos);
    EXPECT_NE(run.errors.find(prefix + "1 name longer than 255 bytes left out: LongNameName"),
              std::string::npos);
    EXPECT_NE(run.errors.find(prefix + std::to_string(dll.aliasNames) +
                              " names that are no Visual Basic identifiers kept"),
              std::string::npos);
    EXPECT_NE(
        run.errors.find(
            prefix +
            "1 group of names that differ only in case, which clash in Visual Basic: VALUE/Value"),
        std::string::npos);
    EXPECT_NE(
        run.errors.find(prefix + "1 data export kept, though no procedure lies at its address "
                                 "(--vb-names and --vba7 leave them out): Table\n"),
        std::string::npos);
    EXPECT_EQ(run.errors.find("PtrSafe") != std::string::npos,
              std::string(dll.dll) == "mathx64.dll");

    const ProgramRun vbOnly = RunExports({"--vb-names", "--as", "C:\\LIBS\\MATHX.DLL", path});
    EXPECT_EQ(RowsWithoutAddresses(vbOnly.output),
              kHead +
                  "1 0 AddNumbers (ADDR)\r\n4 3 Moved (forwarded to KERNEL32.Beep)\r\n"
                  "5 4 MulNumbers (ADDR)\r\n" +
                  (dll.aliasNames == 4 ? "8 6 Stdcall (ADDR)\r\n" : "") +
                  "10 8 VALUE (ADDR)\r\n\r\n");
    EXPECT_NE(vbOnly.errors.find(prefix +
                                 "1 name that differs only in case from one before it left out "
                                 "(--vb-names), as Visual Basic cannot tell them apart: Value\n"),
              std::string::npos)
        << vbOnly.errors;
    EXPECT_EQ(vbOnly.errors.find("which clash"), std::string::npos) << vbOnly.errors;
  }
}

// The module kavronel makes of dll's listing with the library path C:\LIBS\MATHX.DLL.
std::optional<std::string> ModuleThroughKavronel(const std::string& dll) {
  return ModuleThroughKavronel({"--as", "C:\\LIBS\\MATHX.DLL", dll}, "LIBS/MATHX.BAS");
}

// The text expected of kavronel: one Declare for each name, in the order given and not sorted. The
// module's name is the library path without its extension, and lines end in CR LF.
std::string ModuleDeclaring(const std::vector<std::string>& names) {
  std::string module = "Attribute VB_Name = \"C:\\LIBS\\MATHX\"\r\n";
  for (const std::string& name : names) {
    module += "Declare Sub " + name + " Lib \"C:\\LIBS\\MATHX.DLL\" (ByVal X)\r\n";
  }
  return module;
}

TEST_F(ExportsProgram, PipelineThroughKavronelDeclaresEveryRow) {
  const std::string path = FixtureDll("mathx32.dll");
  if (path.empty()) GTEST_SKIP() << "mingw-w64 not installed: mathx32.dll not built";
  // The names are those of the 32-bit listing in the same order, also the ones Visual Basic does
  // not accept, as the listing is made without --vb-names.
  EXPECT_EQ(ModuleThroughKavronel(path),
            ModuleDeclaring({"AddNumbers", "Get$Text", "Moved", "MulNumbers", "Open", "Stdcall@8",
                             "Table", "VALUE", "Value", "_Underscore", "_Z5Twicei"}));
}

// The (ordinal, name) of each named export pefile read.
std::vector<std::pair<std::uint64_t, std::string>> NamedOf(const PefileDll& dll) {
  std::vector<std::pair<std::uint64_t, std::string>> named;
  for (const PefileExport& entry : dll.named) named.emplace_back(entry.ordinal, entry.name);
  return named;
}

// The (ordinal, name) of each row of a listing.
std::vector<std::pair<std::uint64_t, std::string>> RowsOf(const std::string& listing) {
  std::vector<std::pair<std::uint64_t, std::string>> rows;
  std::istringstream in(listing);
  std::string line;
  // Passes over the four heading lines; a shorter text simply runs out and gives no rows.
  for (int i = 0; i < 4 && std::getline(in, line);) ++i;
  // getline removes the newline but leaves the CR, so the empty line that closes the rows reads as
  // "\r".
  while (std::getline(in, line) && line != "\r") {
    std::istringstream words(line);
    std::uint64_t ordinal = 0;
    std::string hint, name;
    // The hint is read as text, since it is hexadecimal and may be "A", and is then dropped. The
    // name ends at the next space, before the bracket.
    words >> ordinal >> hint >> name;
    rows.emplace_back(ordinal, name);
  }
  return rows;
}

TEST_F(ExportsProgram, AgreesWithPefileOnEveryWineDll) {
  if (std::system("/usr/bin/python3 -c 'import pefile' 2>/dev/null") != 0) {
    GTEST_SKIP() << "Debian's python3-pefile not installed";
  }
  // Names whose export address is 0, which neither lists (pefile warns of the made DLL's entry
  // point, which does not concern its exports).
  PeExports gapped = SmallExports();
  gapped.functions.push_back({0, std::nullopt});
  gapped.names.insert(gapped.names.begin() + 1, {{"Gap", 3}, {"OtherGap", 3}});
  const std::string gappedDll = PutDll("gapped.dll", MakePeImage(gapped));
  const PefileDll gappedReference = ReadWithPefile({gappedDll}, directory_)[gappedDll];
  EXPECT_EQ(gappedReference.named.size(), 2u);
  EXPECT_EQ(RowsOf(RunExports({gappedDll}).output), NamedOf(gappedReference));

  const std::vector<std::string> dlls =
      DllsIn({"/usr/lib/x86_64-linux-gnu/wine", "/usr/lib/i386-linux-gnu/wine", "/usr/lib/wine"});
  if (dlls.empty()) GTEST_SKIP() << "no Wine DLLs installed (Debian's wine)";
  const std::map<std::string, PefileDll> reference = ReadWithPefile(dlls, directory_);
  ASSERT_EQ(reference.size(), dlls.size());

  std::size_t compared = 0, matched = 0, warned = 0, piped = 0;
  for (const auto& [dll, exports] : reference) {
    if (exports.warned) {
      ++warned;
      continue;
    }
    std::vector<std::pair<std::uint64_t, std::string>> expected;
    for (const auto& entry : NamedOf(exports)) {
      if (exports::CarriesName(entry.second)) expected.push_back(entry);
    }
    const ProgramRun run = RunExports({"--as", "C:\\LIBS\\MATHX.DLL", dll});
    ++compared;
    EXPECT_EQ(run.exitStatus, 0) << dll << ": " << run.errors;
    const auto rows = RowsOf(run.output);
    EXPECT_EQ(rows, expected) << dll;
    if (run.exitStatus == 0 && rows == expected) ++matched;
    if (compared % 10 == 1) {
      std::vector<std::string> names;
      for (const auto& row : rows) names.push_back(row.second);
      EXPECT_EQ(ModuleThroughKavronel(dll), ModuleDeclaring(names)) << dll;
      ++piped;
    }
  }
  std::cout << "pefile: " << dlls.size() << " Wine DLLs, " << compared << " compared, " << matched
            << " matched, " << warned << " skipped for pefile's warnings, " << piped
            << " through kavronel\n";
  EXPECT_GT(compared, 0u);
}

}  // namespace
}  // namespace kavronel::support
