// kavronel-exports and the Windows build's kavronel-exports.exe under Wine, on the same DLLs: the
// same status, standard output, -o file and standard error. Each host is given the DLL and the
// file in its own spelling (Z:\... under Wine), which standard error names; that is the one
// difference allowed, besides the line ends of the Windows C runtime's text-mode standard error.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/shared/shown.h"
#include "support/fixture_dlls.h"
#include "support/pe_image.h"
#include "support/run_program.h"
#include "support/temp_drive.h"
#include "support/windows_run.h"

namespace kavronel::support {
namespace {

namespace fs = std::filesystem;

struct Outcome {
  int exitStatus = -1;
  std::string output;
  std::optional<std::string> file;  // what -o left, if anything
  std::string errors;
};

// Where a row's DLL is on this host, given the test's scratch drive; empty when it is not here.
using DllOf = std::function<std::string(const TempDrive& scratch)>;

DllOf Fixture(const std::string& name) {
  return [name](const TempDrive&) { return FixtureDll(name); };
}

DllOf Wine(const std::string& name) {
  return [name](const TempDrive&) {
    const std::string path = "/usr/lib/x86_64-linux-gnu/wine/x86_64-windows/" + name;
    return fs::exists(path) ? path : "";
  };
}

// A DLL made by the test with its export name table moved out of every section.
std::string Corrupt(const TempDrive& scratch) {
  PeImage image = MakePeImage(SmallExports());
  image.Put32(PeImage::kNamesRva, 0x7000);
  scratch.Put("mathx.dll", std::string(image.bytes.begin(), image.bytes.end()));
  return scratch.PathOf("mathx.dll");
}

// The fixture DLL in folders named in four scripts, none of which an ANSI code page holds whole.
std::string InUnicodeFolders(const TempDrive& scratch) {
  const std::string fixture = FixtureDll("mathx64.dll");
  if (fixture.empty()) return "";
  const fs::path folder = scratch.PathOf(
      "\u03a9-\u03b2\u03b9\u03b2\u03bb\u03b9\u03bf\u03b8\u03ae\u03ba\u03b7/"
      "\u0411\u0438\u0431\u043b\u0438\u043e\u0442\u0435\u043a\u0438/"
      "\u30e9\u30a4\u30d6\u30e9\u30ea/libs \U0001F600");
  fs::create_directories(folder);
  fs::copy_file(fixture, folder / "mathx.dll");
  return (folder / "mathx.dll").string();
}

std::string Missing(const TempDrive& scratch) { return scratch.PathOf("none.dll"); }

// A DLL installed with mingw-w64's runtime.
DllOf Runtime(const std::string& name) {
  return [name](const TempDrive&) {
    const std::string path = "/usr/lib/gcc/x86_64-w64-mingw32/12-posix/" + name;
    return fs::exists(path) ? path : "";
  };
}

// A DLL made by the test with two names whose export address is 0.
std::string Gapped(const TempDrive& scratch) {
  PeExports exports = SmallExports();
  exports.functions.push_back({0, std::nullopt});
  exports.names.push_back({"Gap", 3});
  exports.names.push_back({"OtherGap", 3});
  const PeImage image = MakePeImage(exports);
  scratch.Put("gapped.dll", std::string(image.bytes.begin(), image.bytes.end()));
  return scratch.PathOf("gapped.dll");
}

// A DLL made by the test with its file header's DLL flag clear: a program with exports.
std::string Program(const TempDrive& scratch) {
  PeImage image = MakePeImage(SmallExports());
  image.Put16(PeLayout::kFileHeader + exports::pe::kCharacteristicsField, 0x0022);
  scratch.Put("tool.exe", std::string(image.bytes.begin(), image.bytes.end()));
  return scratch.PathOf("tool.exe");
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

struct Case {
  const char* name;
  DllOf dll;
  std::vector<std::string> options;  // before -o and the DLL
  int exitStatus;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

const Case kCases[] = {
    {"Mingw64Bit", Fixture("mathx64.dll"), {"--as", "C:\\LIBS\\MATHX.DLL"}, 0},
    {"Mingw32Bit", Fixture("mathx32.dll"), {"--as", "C:\\LIBS\\MATHX.DLL"}, 0},
    {"Mingw32BitVbNamesOnly",
     Fixture("mathx32.dll"),
     {"--vb-names", "--as", "C:\\LIBS\\MATHX.DLL"},
     0},
    {"WineKernel32ByItsOwnName", Wine("kernel32.dll"), {}, 0},
    {"WineMsvcrtVbNamesOnly", Wine("msvcrt.dll"), {"--vb-names"}, 0},
    {"WineKernelbaseAs", Wine("kernelbase.dll"), {"--as", "C:\\WINDOWS\\KERNELBS.DLL"}, 0},
    {"WineD3dcompilerAs", Wine("d3dcompiler_47.dll"), {"--as=D3DCOMPI.DLL"}, 0},
    {"RefusedFileNameAsPath", Wine("d3dcompiler_47.dll"), {}, 1},
    {"RuntimeNameNoDosNameHolds", Runtime("libstdc++-6.dll"), {}, 1},
    {"RuntimeByItsReadyName", Runtime("libstdc++-6.dll"), {"--as", "LIBSTDC6.DLL"}, 0},
    {"VbNamesLeaveNoName", Runtime("libssp-0.dll"), {"--vb-names"}, 0},
    {"WineNotepadIsAProgram", Wine("notepad.exe"), {}, 0},
    {"AProgramWithExports", Program, {}, 0},
    {"NamesWithoutAnAddress", Gapped, {}, 0},
    {"RefusedDevicePath", Fixture("mathx64.dll"), {"--as", "C:\\LIBS\\CON.DLL"}, 1},
    {"CorruptFile", Corrupt, {"--as", "MATHX.DLL"}, 1},
    {"MissingFile", Missing, {"--as", "MATHX.DLL"}, 1},
    {"UnicodeFolders", InUnicodeFolders, {}, 0},
    {"UsageError", Corrupt, {"--bogus"}, 2},
    {"Mingw32BitModule", Fixture("mathx32.dll"), {"--vba7"}, 0},
    {"Mingw64BitVb6ModuleOfAPath",
     Fixture("mathx64.dll"),
     {"--vb6", "--as", "C:\\Program Files\\Math X\\mathx.dll"},
     0},
    {"WineUser32Module", Wine("user32.dll"), {"--vba7"}, 0},
    {"ModuleRefusedLibraryPath", Fixture("mathx64.dll"), {"--vba7", "--as", "a\"b.dll"}, 1},
};

class ExportsBothHosts : public ::testing::TestWithParam<Case> {
 protected:
  // One run on a host, to standard output or with -o; the DLL and file as that host spells them.
  Outcome RunOn(bool windows, const std::string& dll, bool toFile) const {
    const std::string file = scratch_.PathOf("Listing.EXP");
    fs::remove(file);
    auto spelt = [windows](const std::string& path) {
      return windows ? WindowsPathOf(path) : path;
    };
    std::vector<std::string> arguments = GetParam().options;
    if (toFile) arguments.insert(arguments.end(), {"-o", spelt(file)});
    arguments.push_back(spelt(dll));
    ProgramRun run;
    if (windows) {
      std::vector<std::string> command = *WineCommand("kavronel-exports.exe");
      arguments.insert(arguments.begin(), command[1]);
      run = RunProgram(command[0], arguments);
    } else {
      run = RunProgram(KAVRONEL_EXPORTS_BINARY, arguments);
    }
    Outcome outcome{run.exitStatus, run.output, scratch_.Get("Listing.EXP"), run.errors};
    if (windows) {
      outcome.errors = Replaced(outcome.errors, "\r\n", "\n");
      // Standard error shows each name's outside bytes escaped, on either host.
      outcome.errors =
          Replaced(outcome.errors, platform::ShownWhole(spelt(dll)), platform::ShownWhole(dll));
      outcome.errors =
          Replaced(outcome.errors, platform::ShownWhole(spelt(file)), platform::ShownWhole(file));
    }
    return outcome;
  }

  TempDrive scratch_;
};

TEST_P(ExportsBothHosts, SameDllSameResult) {
  const Case& c = GetParam();
  const std::string dll = c.dll(scratch_);
  if (dll.empty()) GTEST_SKIP() << "the DLL of this row is not here (mingw-w64 or Wine missing)";
  if (!WineCommand("kavronel-exports.exe")) {
    GTEST_SKIP() << "no Windows build to compare with (KAVRONEL_WINDOWS_BUILD)";
  }
  for (bool toFile : {false, true}) {
    SCOPED_TRACE(toFile ? "with -o" : "to standard output");
    const Outcome linux = RunOn(false, dll, toFile);
    EXPECT_EQ(linux.exitStatus, c.exitStatus) << linux.errors;
    // A listing or a module where one is written, and else one line saying why.
    const std::string listing = toFile ? linux.file.value_or("") : linux.output;
    const bool module = std::any_of(c.options.begin(), c.options.end(), [](const std::string& o) {
      return o == "--vba7" || o == "--vb6";
    });
    EXPECT_EQ(listing.starts_with(module ? "Attribute VB_Name = \"" : "Export table\r\n"),
              c.exitStatus == 0)
        << listing;
    if (toFile) {
      EXPECT_EQ(linux.output, "");
    }
    if (c.exitStatus != 0) {
      EXPECT_EQ(std::count(linux.errors.begin(), linux.errors.end(), '\n'), 1) << linux.errors;
    }
    const Outcome windows = RunOn(true, dll, toFile);
    EXPECT_EQ(windows.exitStatus, linux.exitStatus);
    EXPECT_EQ(windows.output, linux.output);
    EXPECT_EQ(windows.file, linux.file);
    EXPECT_EQ(windows.errors, linux.errors);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, ExportsBothHosts, ::testing::ValuesIn(kCases),
                         [](const auto& row) { return std::string(row.param.name); });

// -o on each host, onto the targets Wine can show: the input itself, a directory, a read-only
// file, a directory that is not there, a regular file replaced, and the null device written
// straight.
struct OutputCase {
  const char* name;
  std::string linuxTarget;    // under the scratch drive, or a device by its host name
  std::string windowsTarget;  // empty: the Linux one in Wine's spelling
  int exitStatus;
};

TEST(ExportsBothHostsOutput, SameTargetSameResult) {
  if (!WineCommand("kavronel-exports.exe")) {
    GTEST_SKIP() << "no Windows build to compare with (KAVRONEL_WINDOWS_BUILD)";
  }
  const OutputCase cases[] = {
      {"TheInputItself", "mathx.dll", "", 1},         {"ADirectory", "sub", "", 1},
      {"AReadOnlyFile", "readonly.exp", "", 1},       {"AMissingDirectory", "none/x.exp", "", 1},
      {"ARegularFileReplaced", "Listing.EXP", "", 0}, {"TheNullDevice", "/dev/null", "NUL", 0},
  };
  for (const OutputCase& c : cases) {
    SCOPED_TRACE(c.name);
    Outcome outcomes[2];
    for (bool windows : {false, true}) {
      TempDrive scratch;
      const PeImage image = MakePeImage(SmallExports());
      scratch.Put("mathx.dll", std::string(image.bytes.begin(), image.bytes.end()));
      scratch.Put("readonly.exp", "old listing");
      fs::permissions(scratch.PathOf("readonly.exp"), fs::perms(0444));
      scratch.Put("Listing.EXP", "old listing");
      fs::create_directories(scratch.PathOf("sub"));
      const std::string dll = scratch.PathOf("mathx.dll");
      const std::string target =
          c.linuxTarget.starts_with("/") ? c.linuxTarget : scratch.PathOf(c.linuxTarget);
      const std::string spelt = !windows                  ? target
                                : c.windowsTarget.empty() ? WindowsPathOf(target)
                                                          : c.windowsTarget;
      const std::vector<std::string> arguments{"--as", "MATHX.DLL", "-o", spelt,
                                               windows ? WindowsPathOf(dll) : dll};
      ProgramRun run;
      if (windows) {
        std::vector<std::string> command = *WineCommand("kavronel-exports.exe");
        std::vector<std::string> all{command[1]};
        all.insert(all.end(), arguments.begin(), arguments.end());
        run = RunProgram(command[0], all);
      } else {
        run = RunProgram(KAVRONEL_EXPORTS_BINARY, arguments);
      }
      Outcome& outcome = outcomes[windows];
      outcome = {run.exitStatus, run.output, std::nullopt, run.errors};
      if (!c.linuxTarget.starts_with("/") && c.linuxTarget != "sub") {
        outcome.file = scratch.Get(c.linuxTarget);
      }
      outcome.errors = Replaced(outcome.errors, "\r\n", "\n");
      outcome.errors = Replaced(outcome.errors, spelt, "TARGET");
      outcome.errors = Replaced(outcome.errors, windows ? WindowsPathOf(dll) : dll, "DLL");
      EXPECT_EQ(outcome.exitStatus, c.exitStatus) << outcome.errors;
      if (c.exitStatus != 0) {
        EXPECT_EQ(std::count(outcome.errors.begin(), outcome.errors.end(), '\n'), 1)
            << outcome.errors;
      }
      EXPECT_EQ(scratch.Get("mathx.dll"), std::string(image.bytes.begin(), image.bytes.end()));
    }
    EXPECT_EQ(outcomes[1].exitStatus, outcomes[0].exitStatus);
    EXPECT_EQ(outcomes[1].output, outcomes[0].output);
    EXPECT_EQ(outcomes[1].file, outcomes[0].file);
    EXPECT_EQ(outcomes[1].errors, outcomes[0].errors);
  }
}

}  // namespace
}  // namespace kavronel::support
