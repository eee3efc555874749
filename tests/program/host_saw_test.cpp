// After a failure that comes from the host, one line on standard error says what the host saw;
// a failure of the program's own rules adds none, and the report, the status and the files stay
// as they were. Each case runs the Linux program and, with a Windows build, kavronel.exe under
// Wine: its line names the same places as Windows paths (Z:\...), and only a host error's own
// words may differ.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/listing.h"
#include "support/run_binary.h"
#include "support/temp_drive.h"
#include "support/windows_run.h"

namespace kavronel::support {
namespace {

struct Case {
  const char* name;
  std::function<void(const TempDrive& c)> prepare;
  // Drive C's directory below the test's drive ("" for the drive itself).
  std::string driveCBelow;
  // What standard output holds, the code base and position of a report as "....:....".
  std::string output;
  // The line on standard error; in it "{C}" stands for the test's directory and '/' for the host's
  // separator. "" for none.
  std::string hostSaw;
  // Where Wine's words for a host error differ: the line under Wine; none, the same line.
  std::optional<std::string> wineHostSaw = std::nullopt;
  // Further variables; a drive variable's value is below the test's directory, "" empty.
  std::vector<std::pair<std::string, std::string>> environment = {};
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

std::string Report(std::string_view text) {
  return "\r\n" + std::string(text) + " in module KAVRONEL at address ....:....\r\n";
}

std::string WithoutLocation(std::string output) {
  constexpr std::string_view kAddress = " at address ";
  for (std::size_t at = output.find(kAddress); at != std::string::npos;
       at = output.find(kAddress, at + 1)) {
    const std::size_t digits = at + kAddress.size();
    if (output.size() >= digits + 9 && output[digits + 4] == ':') {
      output.replace(digits, 9, "....:....");
    }
  }
  return output;
}

// The line as the host names the test's directory and separates a path's names.
std::string OnHost(std::string line, const std::string& root, bool windows) {
  if (windows) {
    for (char& character : line) {
      if (character == '/') character = '\\';
    }
  }
  const std::size_t at = line.find("{C}");
  if (at != std::string::npos) line.replace(at, 3, windows ? WindowsPathOf(root) : root);
  return line;
}

std::function<void(const TempDrive&)> Listed(std::string listing, std::string module = "LIBS") {
  return [=](const TempDrive& c) {
    c.Put(kListingPath, listing);
    if (!module.empty()) std::filesystem::create_directories(c.PathOf(module));
  };
}

std::string ListingOf(std::string_view library) {
  return DosLines({"Library export table", library, "ordinal hint name", "", "1 0 AddNumbers", ""});
}

const std::string kShown(kModuleLine);

const Case kCases[] = {
    // The host's side of the failure.
    {"NoTempDirectory", [](const TempDrive&) {}, "", Report("Path not found"),
     "kavronel: C:\\TEMP\\TEMP.EXP: no directory TEMP in {C}\n"},
    {"NoListing", [](const TempDrive& c) { std::filesystem::create_directories(c.PathOf("Temp")); },
     "", Report("File not found"), "kavronel: C:\\TEMP\\TEMP.EXP: no file TEMP.EXP in {C}/Temp\n"},
    {"NoModuleDirectory", Listed(ListingOf("Exports from C:\\VB\\LIBS\\MATHX.DLL"), "VB"), "",
     "C:\\VB\\LIBS\\MATHX.BAS = C:\\VB\\LIBS\\MATHX\r\n" + Report("Path not found"),
     "kavronel: C:\\VB\\LIBS\\MATHX.BAS: no directory LIBS in {C}/VB\n"},
    // A DOS name shows the characters its code page 437 bytes stand for, a control as hex.
    {"ModuleNameInCodePage437", Listed(ListingOf("Exports from C:\\NEW\\MATH\x82.DLL"), ""), "",
     "C:\\NEW\\MATH\x82.BAS = C:\\NEW\\MATH\x82\r\n" + Report("Path not found"),
     "kavronel: C:\\NEW\\MATH\u00e9.BAS: no directory NEW in {C}\n"},
    {"ControlInTheModuleName", Listed(ListingOf("Exports from C:\\NEW\\MATH\x7F.DLL"), ""), "",
     "C:\\NEW\\MATH\x7F.BAS = C:\\NEW\\MATH\x7F\r\n" + Report("Path not found"),
     "kavronel: C:\\NEW\\MATH\\x7F.BAS: no directory NEW in {C}\n"},
    {"DriveDirectoryMissing", [](const TempDrive&) {}, "/no-such-directory",
     Report("Device unavailable"),
     "kavronel: KAVRONEL_DRIVE_C is {C}/no-such-directory, which does not exist\n"},
    {"DriveDirectoryIsAFile", [](const TempDrive& c) { c.Put("drive", ""); }, "/drive",
     Report("Device unavailable"),
     "kavronel: KAVRONEL_DRIVE_C is {C}/drive, which is no directory\n"},
    {"DriveDirectoryBelowAFile", [](const TempDrive& c) { c.Put("drive", ""); }, "/drive/sub",
     Report("Device unavailable"),
     "kavronel: KAVRONEL_DRIVE_C is {C}/drive/sub, which does not exist\n"},
    // The drive's directory is host text, shown as it was typed.
    {"DriveVariableInUtf8", [](const TempDrive&) {}, "/caf\xC3\xA9", Report("Device unavailable"),
     "kavronel: KAVRONEL_DRIVE_C is {C}/caf\u00e9, which does not exist\n"},
    {"LetterWithoutDrive", Listed(ListingOf("Exports from Q:\\LIBS\\MATHX.DLL"), ""), "",
     "Q:\\LIBS\\MATHX.BAS = Q:\\LIBS\\MATHX\r\n" + Report("Device unavailable"),
     "kavronel: KAVRONEL_DRIVE_Q is not set and there is no drive Q:\n"},
    {"EmptyDriveVariableIsUnset",
     Listed(ListingOf("Exports from Q:\\LIBS\\MATHX.DLL"), ""),
     "",
     "Q:\\LIBS\\MATHX.BAS = Q:\\LIBS\\MATHX\r\n" + Report("Device unavailable"),
     "kavronel: KAVRONEL_DRIVE_Q is not set and there is no drive Q:\n",
     std::nullopt,
     {{"KAVRONEL_DRIVE_Q", ""}}},
    {"SecondDriveDirectoryMissing",
     Listed(ListingOf("Exports from D:\\LIBS\\MATHX.DLL"), ""),
     "",
     "D:\\LIBS\\MATHX.BAS = D:\\LIBS\\MATHX\r\n" + Report("Device unavailable"),
     "kavronel: KAVRONEL_DRIVE_D is {C}/gone, which does not exist\n",
     std::nullopt,
     {{"KAVRONEL_DRIVE_D", "/gone"}}},
    {"LinesEndInLineFeedAlone",
     Listed("Library export table\nExports from C:\\LIBS\\MATHX.DLL\nordinal hint name\n\n"), "",
     Report("Input past end of file"),
     "kavronel: C:\\TEMP\\TEMP.EXP: its lines end in LF alone, not in CR LF\n"},
    {"LinkToNothing",
     [](const TempDrive& c) {
       std::filesystem::create_directories(c.PathOf("Temp"));
       std::filesystem::create_symlink("gone.exp", c.PathOf(kListingPath));
     },
     "", Report("File not found"),
     "kavronel: C:\\TEMP\\TEMP.EXP: No such file or directory ({C}/Temp/Temp.EXP)\n",
     // Wine lists no link that leads nowhere.
     "kavronel: C:\\TEMP\\TEMP.EXP: no file TEMP.EXP in {C}/Temp\n"},
    {"LinkLoop",
     [](const TempDrive& c) { std::filesystem::create_symlink("Temp", c.PathOf("Temp")); }, "",
     Report("Path not found"),
     "kavronel: C:\\TEMP\\TEMP.EXP: Too many levels of symbolic links ({C}/Temp)\n",
     // Nor one that leads round in a loop.
     "kavronel: C:\\TEMP\\TEMP.EXP: no directory TEMP in {C}\n"},

    // The program's own rules, and a run that ends well: no line.
    {"CompleteRun", Listed(ListingOf("Exports from C:\\LIBS\\MATHX.DLL")), "",
     kShown + "AddNumbers    ", ""},
    {"LibraryPathTooShort", Listed(ListingOf("Exports from")), "", Report("Illegal function call"),
     ""},
    {"BadModuleName", Listed(ListingOf("Exports from C:\\LIBS\\LONGFILENAME.DLL")), "",
     "C:\\LIBS\\LONGFILENAME.BAS = C:\\LIBS\\LONGFILENAME\r\n" + Report("Bad file name"), ""},
    {"ReadOnlyModule",
     [](const TempDrive& c) {
       Listed(ListingOf("Exports from C:\\LIBS\\MATHX.DLL"))(c);
       c.Put(kModulePath, "old");
       chmod(c.PathOf(kModulePath).c_str(), 0444);
     },
     "", kShown + Report("Path/File access error"), ""},
    {"ListingEndsEarlyWithCrLf", Listed(DosLines({"Library export table"})), "",
     Report("Input past end of file"), ""},
    {"ListingEndsBeforeItsHeader",
     Listed("Library export table\r\nExports from C:\\LIBS\\MATHX.DLL\nordinal\n"), "",
     Report("Input past end of file"), ""},
};

class HostSaw : public ::testing::TestWithParam<Case> {
 protected:
  static RunResult RunOn(bool windows, std::string& root) {
    const Case& c = GetParam();
    const TempDrive drive('X');
    c.prepare(drive);
    root = drive.Root();
    RunOptions options{root + c.driveCBelow, {}, std::nullopt};
    for (const auto& [name, below] : c.environment) {
      options.environment.emplace_back(name, below.empty() ? "" : root + below);
    }
    if (windows) options = *UnderWine(options);
    return RunKavronel(options);
  }
};

TEST_P(HostSaw, OneLineAfterTheReport) {
  const Case& c = GetParam();
  std::string root;
  const RunResult linux = RunOn(false, root);
  const int status = c.output.find(" at address ") == std::string::npos ? 0 : 255;
  EXPECT_EQ(linux.exitStatus, status);
  EXPECT_EQ(WithoutLocation(linux.output), c.output);
  EXPECT_EQ(linux.error, OnHost(c.hostSaw, root, false));

  if (!UnderWine({})) GTEST_SKIP() << "no Windows build to compare with (KAVRONEL_WINDOWS_BUILD)";
  const RunResult windows = RunOn(true, root);
  EXPECT_EQ(windows.exitStatus, status);
  EXPECT_EQ(WithoutLocation(windows.output), c.output);
  EXPECT_EQ(windows.error, OnHost(c.wineHostSaw.value_or(c.hostSaw), root, true));
}

INSTANTIATE_TEST_SUITE_P(Table, HostSaw, ::testing::ValuesIn(kCases),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace kavronel::support
