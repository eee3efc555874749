// A listing names the path the module is written to, so a hostile one must not reach past the
// drive: every way out is refused before anything is created.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/listing.h"
#include "support/report.h"
#include "support/run_binary.h"
#include "support/temp_drive.h"

namespace kavronel {
namespace {

using namespace support;

// The names of everything under root, drive and all, relative to root.
std::vector<std::string> Tree(const std::string& root) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    names.push_back(std::filesystem::relative(entry.path(), root).string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST(DriveConfinement, ModulePathsThatLeaveTheDriveAreRefused) {
  struct Case {
    std::string library;  // the path in item 2
    std::string report;
  };
  const Case cases[] = {
      {"C:\\..\\OUTSIDE.DLL", "Bad file name"},
      {"C:\\LIBS\\..\\..\\OUTSIDE.DLL", "Bad file name"},
      {"C:..\\OUTSIDE.DLL", "Bad file name"},
      {"C:/../OUTSIDE.DLL", "Bad file name"},
      {"..\\OUTSIDE.DLL", "Bad file name"},
      {"D:\\OUTSIDE.DLL", "Device unavailable"},
      {"C:\\LIBS\\.\\..\\..\\LIBS\\OUTSIDE.DLL", "Bad file name"},
  };
  TempDrive sandbox;
  const std::string drive = sandbox.PathOf("drive");
  std::filesystem::create_directories(sandbox.PathOf("drive/LIBS"));
  std::filesystem::create_directories(sandbox.PathOf("drive/Temp"));
  const std::vector<std::string> before = Tree(sandbox.Root());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.library);
    sandbox.Put("drive/Temp/Temp.EXP",
                DosLines({"x", "Exports from " + c.library, "hint", "", "1 0 Name", ""}));
    const RunResult result = RunKavronel({drive, {}, std::nullopt});
    EXPECT_EQ(result.exitStatus, 255);
    const std::vector<Report> reports = ReportsIn(result.output);
    ASSERT_EQ(reports.size(), 1u) << result.output;
    EXPECT_EQ(reports[0].text, c.report);
    std::vector<std::string> after = Tree(sandbox.Root());
    std::erase(after, "drive/Temp/Temp.EXP");
    EXPECT_EQ(after, before);
  }
}

}  // namespace
}  // namespace kavronel
