// One table of runs, each made by the Linux program and by kavronel.exe under Wine on drives of
// the same content: both must end the same way, print the same bytes (but for the code base of a
// failure location, which is each run's own) and leave the same files.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/listing.h"
#include "support/run_binary.h"
#include "support/temp_drive.h"
#include "support/windows_run.h"

namespace kavronel::support {
namespace {

// Everything a run leaves: its status, its output with the code base blanked, and the files of
// its drives by their paths under each drive.
struct Outcome {
  int exitStatus = -1;
  std::string output;
  std::vector<std::pair<std::string, std::string>> files;
};

std::string WithoutCodeBase(std::string output, bool withoutPosition) {
  constexpr std::string_view kAddress = " at address ";
  for (std::size_t at = output.find(kAddress); at != std::string::npos;
       at = output.find(kAddress, at + 1)) {
    const std::size_t digits = at + kAddress.size();
    if (output.size() < digits + 9 || output[digits + 4] != ':') continue;
    output.replace(digits, 4, "....");
    if (withoutPosition) output.replace(digits + 5, 4, "....");
  }
  return output;
}

std::vector<std::pair<std::string, std::string>> FilesOf(const TempDrive& drive,
                                                         const std::string& label) {
  std::vector<std::pair<std::string, std::string>> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(drive.Root())) {
    if (!entry.is_regular_file()) continue;
    const std::string relative = std::filesystem::relative(entry.path(), drive.Root()).string();
    files.emplace_back(label + relative, *drive.Get(relative));
  }
  std::sort(files.begin(), files.end());
  return files;
}

struct Case {
  const char* name;
  std::function<void(const TempDrive& c, const TempDrive& d)> prepare;
  std::vector<std::pair<std::string, std::string>> environment;
  int exitStatus;
  // The code base and position of a report shown as "....:...."; none: only compared between
  // the hosts.
  std::optional<std::string> output;
  // What the run changes on the drives: each file's path (C: unless it starts with "D:") and
  // its content afterwards.
  std::vector<std::pair<std::string, std::string>> written;
  std::vector<std::string> arguments = {};
  std::vector<int> closed = {};  // standard descriptors closed at the start
  // Standard output to this file on drive C (created empty), not read back; none: to a file of
  // its own, read back.
  std::optional<std::string> outputTo = std::nullopt;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

const std::string kLines =
    DosLines({"Library export table", "Exports from C:\\LIBS\\MATHX.DLL", "ordinal hint name", ""});
const std::string kAttribute = "Attribute VB_Name = \"C:\\LIBS\\MATHX\"\r\n";
const std::string kShown(kModuleLine);

std::string DeclarationIn(std::string_view library, std::string_view name) {
  return "Declare Sub " + std::string(name) + " Lib \"" + std::string(library) + "\" (ByVal X)\r\n";
}

std::string Report(std::string_view text) {
  return "\r\n" + std::string(text) + " in module KAVRONEL at address ....:....\r\n";
}

// The listing on drive C, and the module's directory.
std::function<void(const TempDrive&, const TempDrive&)> OnDrive(
    std::string listing, std::string listingPath = "Temp/Temp.EXP",
    std::string moduleDirectory = "LIBS") {
  return [=](const TempDrive& c, const TempDrive&) {
    c.Put(listingPath, listing);
    if (!moduleDirectory.empty()) std::filesystem::create_directories(c.PathOf(moduleDirectory));
  };
}

std::string Exports(std::string_view library) {
  return DosLines({"Library export table", library, "ordinal hint name", "",
                   "1    0   AddNumbers  (A000)", "2    1   MulNumbers  (A010)", ""});
}

std::string ManyExports(int count) {
  std::string listing = kLines;
  for (int i = 0; i < count; ++i) listing += "1 0 Export" + std::to_string(i) + "\r\n";
  return listing + "\r\n";
}

// Five print zones of 14 columns fit on a line of 80: after the fifth name the line ends.
std::string ManyShown(int count) {
  std::string shown = kShown;
  for (int i = 0; i < count; ++i) {
    std::string name = "Export" + std::to_string(i);
    if (i % 5 == 4) {
      shown += name + "\r\n";
    } else {
      name.resize(14, ' ');
      shown += name;
    }
  }
  return shown;
}

// The listing of ManyExports without its end.
std::string ManyExportsWithoutTheEnd(int count) {
  std::string listing = ManyExports(count);
  return listing.substr(0, listing.size() - 2);
}

std::string ManyDeclared(int count) {
  std::string module = kAttribute;
  for (int i = 0; i < count; ++i) module += Declaration("Export" + std::to_string(i));
  return module;
}

const Case kCases[] = {
    {"CompleteRun",
     OnDrive(Exports("Exports from C:\\LIBS\\MATHX.DLL")),
     {},
     0,
     kShown + "AddNumbers    MulNumbers    ",
     {{"LIBS/MATHX.BAS", kAttribute + Declaration("AddNumbers") + Declaration("MulNumbers")}}},
    {"NamesMatchWhateverTheirCase",
     OnDrive(Exports("Exports from C:\\LIBS\\MATHX.DLL"), "temp/TEMP.exp", "libs"),
     {},
     0,
     kShown + "AddNumbers    MulNumbers    ",
     {{"libs/MATHX.BAS", kAttribute + Declaration("AddNumbers") + Declaration("MulNumbers")}}},
    {"LongHostNamesMatchTheirCut",
     OnDrive(Exports("Exports from C:\\PROGRAM .FIL\\MATHX.DLL"), "Temp/Temp.EXP", "Program Files"),
     {},
     0,
     "C:\\PROGRAM .FIL\\MATHX.BAS = C:\\PROGRAM .FIL\\MATHX\r\nAddNumbers    MulNumbers    ",
     {{"Program Files/MATHX.BAS", "Attribute VB_Name = \"C:\\PROGRAM .FIL\\MATHX\"\r\n" +
                                      DeclarationIn("C:\\PROGRAM .FIL\\MATHX.DLL", "AddNumbers") +
                                      DeclarationIn("C:\\PROGRAM .FIL\\MATHX.DLL", "MulNumbers")}}},
    {"ExistingModuleOfTheSameNameIsOverwritten",
     [](const TempDrive& c, const TempDrive& d) {
       OnDrive(Exports("Exports from C:\\LIBS\\MATHX.DLL"))(c, d);
       c.Put("LIBS/mathx.bas", std::string(300, 'x'));
     },
     {},
     0,
     kShown + "AddNumbers    MulNumbers    ",
     {{"LIBS/mathx.bas", kAttribute + Declaration("AddNumbers") + Declaration("MulNumbers")}}},
    {"WindowsDeviceNamesAreFiles",
     OnDrive(Exports("Exports from C:\\LIBS\\AUX.DLL")),
     {},
     0,
     "C:\\LIBS\\AUX.BAS = C:\\LIBS\\AUX\r\nAddNumbers    MulNumbers    ",
     {{"LIBS/AUX.BAS", "Attribute VB_Name = \"C:\\LIBS\\AUX\"\r\n" +
                           DeclarationIn("C:\\LIBS\\AUX.DLL", "AddNumbers") +
                           DeclarationIn("C:\\LIBS\\AUX.DLL", "MulNumbers")}}},
    {"PortNamesAreFiles",
     OnDrive(Exports("Exports from C:\\LIBS\\COM1.DLL")),
     {},
     0,
     "C:\\LIBS\\COM1.BAS = C:\\LIBS\\COM1\r\nAddNumbers    MulNumbers    ",
     {{"LIBS/COM1.BAS", "Attribute VB_Name = \"C:\\LIBS\\COM1\"\r\n" +
                            DeclarationIn("C:\\LIBS\\COM1.DLL", "AddNumbers") +
                            DeclarationIn("C:\\LIBS\\COM1.DLL", "MulNumbers")}}},
    {"NulSwallowsTheModule",
     OnDrive(Exports("Exports from C:\\LIBS\\NUL.DLL")),
     {},
     0,
     "C:\\LIBS\\NUL.BAS = C:\\LIBS\\NUL\r\nAddNumbers    MulNumbers    ",
     {}},
    {"SecondDrive",
     [](const TempDrive& c, const TempDrive& d) {
       c.Put("Temp/Temp.EXP", Exports("Exports from D:\\OUT\\MATHX.DLL"));
       std::filesystem::create_directories(d.PathOf("OUT"));
     },
     {{"KAVRONEL_DRIVE_D", ""}},
     0,
     "D:\\OUT\\MATHX.BAS = D:\\OUT\\MATHX\r\nAddNumbers    MulNumbers    ",
     {{"D:OUT/MATHX.BAS", "Attribute VB_Name = \"D:\\OUT\\MATHX\"\r\n" +
                              DeclarationIn("D:\\OUT\\MATHX.DLL", "AddNumbers") +
                              DeclarationIn("D:\\OUT\\MATHX.DLL", "MulNumbers")}}},
    {"BytesPassUnchanged",
     OnDrive(kLines + DosLines({"1 0 Caf\x82\x01\x1b[2J", "2 1 \xb0\xdb\xff", ""})),
     {},
     0,
     kShown + "Caf\x82\x01\x1b[2J     \xb0\xdb\xff           ",
     {{"LIBS/MATHX.BAS",
       kAttribute + Declaration("Caf\x82\x01\x1b[2J") + Declaration("\xb0\xdb\xff")}}},
    {"ManyExportsFillTheLines",
     OnDrive(ManyExports(300)),
     {},
     0,
     ManyShown(300),
     {{"LIBS/MATHX.BAS", ManyDeclared(300)}}},
    // Far more than the 64 KiB that are held before they go out.
    {"LongRunPastTheFlushSize",
     OnDrive(ManyExports(12000)),
     {},
     0,
     ManyShown(12000),
     {{"LIBS/MATHX.BAS", ManyDeclared(12000)}}},
    {"FailureReportAfterALongRun",
     OnDrive(ManyExportsWithoutTheEnd(12000)),
     {},
     255,
     ManyShown(12000) + Report("Input past end of file"),
     {{"LIBS/MATHX.BAS", ManyDeclared(12000)}}},
    // What was printed goes out before the module's first write to the same file, so the module
    // written over it from the start is the file's content, as when each print went out at once.
    {"ModuleIsStandardOutputsOwnFile",
     OnDrive(Exports("Exports from C:\\LIBS\\MATHX.DLL")),
     {},
     0,
     "",
     {{"LIBS/MATHX.BAS", kAttribute + Declaration("AddNumbers") + Declaration("MulNumbers")}},
     {},
     {},
     "LIBS/MATHX.BAS"},
    {"No87IsEchoedFirst",
     OnDrive(Exports("Exports from C:\\LIBS\\MATHX.DLL")),
     {{"NO87", "  Coprocessor \x82"}},
     0,
     "Coprocessor \x82\r\n" + kShown + "AddNumbers    MulNumbers    ",
     {{"LIBS/MATHX.BAS", kAttribute + Declaration("AddNumbers") + Declaration("MulNumbers")}}},
    {"MissingListing",
     [](const TempDrive& c, const TempDrive&) {
       std::filesystem::create_directories(c.PathOf("Temp"));
     },
     {},
     255,
     Report("File not found"),
     {}},
    {"MissingListingDirectory",
     [](const TempDrive&, const TempDrive&) {},
     {},
     255,
     Report("Path not found"),
     {}},
    {"MissingModuleDirectory",
     OnDrive(Exports("Exports from C:\\LIBS\\MATHX.DLL"), "Temp/Temp.EXP", ""),
     {},
     255,
     kShown + Report("Path not found"),
     {}},
    {"ListingWithoutItsEnd",
     OnDrive(kLines + DosLines({"1    0   AddNumbers  (A000)", "2    1   MulNumbers  (A010)"})),
     {},
     255,
     kShown + "AddNumbers    MulNumbers    " + Report("Input past end of file"),
     {{"LIBS/MATHX.BAS", kAttribute + Declaration("AddNumbers") + Declaration("MulNumbers")}}},
    {"Item2TooShort",
     OnDrive(DosLines({"x", "Exports from ABC", "hint", "", ""})),
     {},
     255,
     Report("Illegal function call"),
     {}},
    {"BadModuleName",
     OnDrive(Exports("Exports from C:\\LIBS\\LONGFILENAME.DLL")),
     {},
     255,
     "C:\\LIBS\\LONGFILENAME.BAS = C:\\LIBS\\LONGFILENAME\r\n" + Report("Bad file name"),
     {}},
    {"UnsetDrive",
     OnDrive(Exports("Exports from Q:\\LIBS\\MATHX.DLL")),
     {},
     255,
     "Q:\\LIBS\\MATHX.BAS = Q:\\LIBS\\MATHX\r\n" + Report("Device unavailable"),
     {}},
    {"ReadOnlyModule",
     [](const TempDrive& c, const TempDrive& d) {
       OnDrive(Exports("Exports from C:\\LIBS\\MATHX.DLL"))(c, d);
       c.Put("LIBS/MATHX.BAS", "kept");
       chmod(c.PathOf("LIBS/MATHX.BAS").c_str(), 0444);
     },
     {},
     255,
     kShown + Report("Path/File access error"),
     {}},
    {"ModuleIsADirectory",
     [](const TempDrive& c, const TempDrive& d) {
       OnDrive(Exports("Exports from C:\\LIBS\\MATHX.DLL"))(c, d);
       std::filesystem::create_directories(c.PathOf("LIBS/MATHX.BAS"));
     },
     {},
     255,
     kShown + Report("Path/File access error"),
     {}},
    // The named devices the program cannot open, whatever the host has.
    {"PipeDeviceIsRemoved",
     OnDrive(Exports("Exports from PIPE:X.DLL")),
     {},
     255,
     "PIPE:X.BAS = PIPE:X\r\n" + Report("Feature removed"),
     {}},
    {"PortDeviceIsUnavailable",
     OnDrive(Exports("Exports from COM1:X.DLL")),
     {},
     255,
     "COM1:X.BAS = COM1:X\r\n" + Report("Device unavailable"),
     {}},
    {"PrinterDeviceIsUnavailable",
     OnDrive(Exports("Exports from LPT2:X.DLL")),
     {},
     255,
     "LPT2:X.BAS = LPT2:X\r\n" + Report("Device unavailable"),
     {}},
    // A long name is never overwritten through its 8.3 cut: a new module goes beside it.
    {"ExistingLongNameIsKept",
     [](const TempDrive& c, const TempDrive& d) {
       OnDrive(Exports("Exports from C:\\LIBS\\MATHX.DLL"))(c, d);
       c.Put("LIBS/MathX.basic", "other");
     },
     {},
     0,
     kShown + "AddNumbers    MulNumbers    ",
     {{"LIBS/MATHX.BAS", kAttribute + Declaration("AddNumbers") + Declaration("MulNumbers")}}},
    // The module reaching the listing by another name: the same file, by identity.
    {"ModuleIsTheListingByAHardLink",
     [](const TempDrive& c, const TempDrive& d) {
       OnDrive(Exports("Exports from C:\\LIBS\\BIG.DLL"))(c, d);
       std::filesystem::create_hard_link(c.PathOf("Temp/Temp.EXP"), c.PathOf("LIBS/BIG.BAS"));
     },
     {},
     255,
     "C:\\LIBS\\BIG.BAS = C:\\LIBS\\BIG\r\n" + Report("File already open"),
     {}},
    {"ModuleIsTheListingByASymbolicLink",
     [](const TempDrive& c, const TempDrive& d) {
       OnDrive(Exports("Exports from C:\\LIBS\\BIG.DLL"))(c, d);
       std::filesystem::create_symlink("../Temp/Temp.EXP", c.PathOf("LIBS/BIG.BAS"));
     },
     {},
     255,
     "C:\\LIBS\\BIG.BAS = C:\\LIBS\\BIG\r\n" + Report("File already open"),
     {}},
    {"ModuleIsTheListingOnASecondDrive",
     OnDrive(Exports("Exports from D:\\TEMP\\TEMP.EXPDLL")),
     {{"KAVRONEL_DRIVE_D", "C"}},
     255,
     "D:\\TEMP\\TEMP.EXPBAS = D:\\TEMP\\TEMP.EX\r\n" + Report("File already open"),
     {}},
    // A closed standard handle is stood in for by the null device, so no file takes its place.
    // (Wine itself cannot start with both input and output closed.)
    {"ClosedStandardInput",
     OnDrive(Exports("Exports from C:\\LIBS\\MATHX.DLL")),
     {},
     0,
     kShown + "AddNumbers    MulNumbers    ",
     {{"LIBS/MATHX.BAS", kAttribute + Declaration("AddNumbers") + Declaration("MulNumbers")}},
     {},
     {0}},
    {"ClosedStandardOutput",
     OnDrive(Exports("Exports from C:\\LIBS\\MATHX.DLL")),
     {},
     0,
     "",
     {{"LIBS/MATHX.BAS", kAttribute + Declaration("AddNumbers") + Declaration("MulNumbers")}},
     {},
     {1}},
    // The command line: answers that touch nothing, and a mistake.
    {"Version",
     OnDrive(Exports("Exports from C:\\LIBS\\MATHX.DLL")),
     {},
     0,
     "kavronel 1.0.0\n",
     {},
     {"--version"}},
    {"Help",
     OnDrive(Exports("Exports from C:\\LIBS\\MATHX.DLL")),
     {},
     0,
     std::nullopt,
     {},
     {"--help"}},
    {"AnArgumentIsAMistake",
     OnDrive(Exports("Exports from C:\\LIBS\\MATHX.DLL")),
     {},
     2,
     "",
     {},
     {"C:\\Temp\\Temp.EXP"}},
};

class BothHosts : public ::testing::TestWithParam<Case> {
 protected:
  // The run of one host on fresh drives prepared by the case.
  static Outcome RunOn(bool windows) {
    const Case& c = GetParam();
    const TempDrive driveC('X');
    const TempDrive driveD('Y');
    c.prepare(driveC, driveD);
    const auto AllFiles = [&] {
      auto files = FilesOf(driveC, "");
      for (auto& file : FilesOf(driveD, "D:")) files.push_back(file);
      return files;
    };
    const auto before = AllFiles();
    RunOptions options{driveC.Root(), c.environment, std::nullopt};
    options.arguments = c.arguments;
    options.beforeExec = [&c] {
      for (int descriptor : c.closed) close(descriptor);
    };
    // "D" and "C" stand for the test's drive directories.
    for (auto& [name, value] : options.environment) {
      if (name == "KAVRONEL_DRIVE_D") value = value == "C" ? driveC.Root() : driveD.Root();
    }
    int output = -1;
    if (c.outputTo) {
      output =
          open(driveC.PathOf(*c.outputTo).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
      options.output = OutputTo::kDescriptor;
      options.outputDescriptor = output;
    }
    if (windows) options = *UnderWine(options);
    const RunResult result = RunKavronel(options);
    if (output >= 0) close(output);
    Outcome outcome{result.exitStatus, WithoutCodeBase(result.output, false), {}};
    // Only what the run changed.
    for (const auto& file : AllFiles()) {
      if (std::find(before.begin(), before.end(), file) == before.end()) {
        outcome.files.push_back(file);
      }
    }
    return outcome;
  }
};

TEST_P(BothHosts, SameRunSameResult) {
  const Case& c = GetParam();
  const Outcome linux = RunOn(false);
  EXPECT_EQ(linux.exitStatus, c.exitStatus);
  if (c.output) {
    EXPECT_EQ(WithoutCodeBase(linux.output, true), *c.output);
  }
  EXPECT_EQ(linux.files, c.written);
  if (!UnderWine({})) GTEST_SKIP() << "no Windows build to compare with (KAVRONEL_WINDOWS_BUILD)";
  const Outcome windows = RunOn(true);
  EXPECT_EQ(windows.exitStatus, linux.exitStatus);
  // The help sends each host's reader to the manual as that host ships it; the rest is alike.
  std::string expected = linux.output;
  constexpr std::string_view kManPage = "kavronel(1), man kavronel";
  if (const std::size_t at = expected.find(kManPage); at != std::string::npos) {
    expected.replace(at, kManPage.size(), "kavronel.txt, beside kavronel.exe");
  }
  EXPECT_EQ(windows.output, expected);
  EXPECT_EQ(windows.files, linux.files);
}

INSTANTIATE_TEST_SUITE_P(Table, BothHosts, ::testing::ValuesIn(kCases),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace kavronel::support
