// A module that is the listing under another name: a symbolic link, a hard link, or a second
// drive on the same directory. The open is refused as one of the same full name is, and the
// listing is never touched.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/listing.h"
#include "support/report.h"
#include "support/run_binary.h"
#include "support/temp_drive.h"

namespace kavronel {
namespace {

using namespace support;

std::string ListingNaming(const std::string& library) {
  return DosLines({"Library export table", "Exports from " + library, "ordinal hint name", "",
                   "1    0   AddNumbers  (A000)", ""});
}

struct SameFileCase {
  const char* name;
  const char* library;                   // item 2 from its 14th character on
  void (*link)(const TempDrive& drive);  // makes the module's name lead to the listing
  bool secondDrive;                      // D: on drive C's directory
};

void SymbolicLink(const TempDrive& drive) {
  std::filesystem::create_symlink("../Temp/Temp.EXP", drive.PathOf("LIB/BIG.BAS"));
}
void HardLink(const TempDrive& drive) {
  std::filesystem::create_hard_link(drive.PathOf("Temp/Temp.EXP"), drive.PathOf("LIB/BIG.BAS"));
}
void NoLink(const TempDrive&) {}

TEST(SameFile, AModuleThatIsTheListingIsRefusedAndTheListingStaysWhole) {
  // TEMP.EXPBAS is cut to TEMP.EXP: the module is named as the listing is.
  const SameFileCase cases[] = {
      {"symbolic link", "C:\\LIB\\BIG.DLL", SymbolicLink, false},
      {"hard link", "C:\\LIB\\BIG.DLL", HardLink, false},
      {"second drive", "D:\\TEMP\\TEMP.EXPDLL", NoLink, true},
      {"second drive and a link", "D:\\LIB\\BIG.DLL", SymbolicLink, true},
      {"same full name", "C:\\TEMP\\TEMP.EXPDLL", NoLink, false},
  };
  for (const SameFileCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDrive drive;
    std::filesystem::create_directories(drive.PathOf("LIB"));
    const std::string listing = ListingNaming(c.library);
    drive.Put(kListingPath, listing);
    c.link(drive);
    RunOptions options{drive.Root(), {}, std::nullopt};
    if (c.secondDrive) options.environment.emplace_back("KAVRONEL_DRIVE_D", drive.Root());
    const RunResult result = RunKavronel(options);
    EXPECT_EQ(result.exitStatus, 255);
    const std::vector<Report> reports = ReportsIn(result.output);
    ASSERT_EQ(reports.size(), 1u) << result.output;
    EXPECT_EQ(reports[0].text, "File already open");
    EXPECT_EQ(drive.Get("Temp/Temp.EXP"), listing) << "the listing is untouched";
  }
}

// Two names of one file may both read it: only writing is refused.
TEST(SameFile, AnotherFileUnderTheModuleNameIsWritten) {
  TempDrive drive;
  std::filesystem::create_directories(drive.PathOf("LIB"));
  drive.Put(kListingPath, ListingNaming("C:\\LIB\\BIG.DLL"));
  drive.Put("Other.EXP", "old");
  std::filesystem::create_symlink("../Other.EXP", drive.PathOf("LIB/BIG.BAS"));
  const RunResult result = RunKavronel({drive.Root(), {}, std::nullopt});
  EXPECT_EQ(result.exitStatus, 0) << result.output;
  EXPECT_EQ(drive.Get("Other.EXP"),
            "Attribute VB_Name = \"C:\\LIB\\BIG\"\r\n"
            "Declare Sub AddNumbers Lib \"C:\\LIB\\BIG.DLL\" (ByVal X)\r\n");
}

}  // namespace
}  // namespace kavronel
