// Where the module is written: an existing file only under a name that is its own (the module's
// component in upper case, no 8.3 cut), and a file that another run creates at the same moment
// is written like an existing one.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "support/listing.h"
#include "support/report.h"
#include "support/run_binary.h"
#include "support/temp_drive.h"

namespace kavronel {
namespace {

using namespace support;

const std::string kListing = DosLines({"Library export table", "Exports from C:\\LIBS\\MATHX.DLL",
                                       "ordinal hint name", "", "1    0   AddNumbers  (A000)", ""});
const std::string kModule =
    "Attribute VB_Name = \"C:\\LIBS\\MATHX\"\r\n"
    "Declare Sub AddNumbers Lib \"C:\\LIBS\\MATHX.DLL\" (ByVal X)\r\n";

std::set<std::string> EntriesOf(const std::string& directory) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

struct NameCase {
  std::vector<std::string> existing;  // files in LIBS before the run, each holding "old"
  std::string written;                // the one that receives the module
};

TEST(ModuleName, AnExistingFileIsWrittenOnlyUnderItsOwnName) {
  const NameCase cases[] = {
      {{"MathX.basic"}, "MATHX.BAS"},  // its 8.3 cut is the module's name, its own is not
      {{"mathx.bas"}, "mathx.bas"},
      {{"MathX.Bas"}, "MathX.Bas"},
      {{"MATHX.BAS"}, "MATHX.BAS"},
      {{"MathX.basic", "mathx.bas"}, "mathx.bas"},
      {{"MATHX.BASIC", "mathx.BAS"}, "mathx.BAS"},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.existing.front() + " -> " + c.written);
    TempDrive drive;
    drive.Put(kListingPath, kListing);
    for (const std::string& name : c.existing) drive.Put("LIBS/" + name, "old");
    const RunResult result = RunKavronel({drive.Root(), {}, std::nullopt});
    EXPECT_EQ(result.exitStatus, 0) << result.output;
    std::set<std::string> expected(c.existing.begin(), c.existing.end());
    expected.insert(c.written);
    EXPECT_EQ(EntriesOf(drive.PathOf("LIBS")), expected);
    for (const std::string& name : expected) {
      EXPECT_EQ(drive.Get("LIBS/" + name), name == c.written ? kModule : "old") << name;
    }
  }
}

// A name that is read still matches through its 8.3 form, and a directory by its raised name.
TEST(ModuleName, ReadNamesStillMatchThroughTheirCut) {
  TempDrive drive;
  drive.Put("temp/temp.exports", kListing);  // TEMP and TEMP.EXP
  std::filesystem::create_directories(drive.PathOf("Libs"));
  const RunResult result = RunKavronel({drive.Root(), {}, std::nullopt});
  EXPECT_EQ(result.exitStatus, 0) << result.output;
  EXPECT_EQ(drive.Get("Libs/MATHX.BAS"), kModule);
}

// Runs that create the same module at once: the loser of the exclusive create writes the file
// the winner made, as a create over an existing file does. Many entries in the directory make
// the time between looking for the name and creating it long enough to lose now and then.
TEST(ModuleName, RunsCreatingTheSameModuleAtOnceAllSucceed) {
  constexpr int kRounds = 12;
  constexpr int kRuns = 6;
  TempDrive drive;
  drive.Put(kListingPath, kListing);
  for (int i = 0; i < 4000; ++i) drive.Put("LIBS/F" + std::to_string(i) + ".TXT", "");
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE(round);
    std::filesystem::remove(drive.PathOf("LIBS/MATHX.BAS"));
    std::vector<std::pair<pid_t, std::string>> runs;
    for (int run = 0; run < kRuns; ++run) {
      char name[] = "/tmp/kavronel-race-XXXXXX";
      const int output = mkstemp(name);
      ASSERT_GE(output, 0);
      RunOptions options{drive.Root(), {}, std::nullopt};
      runs.emplace_back(StartKavronel(options,
                                      [output] {
                                        dup2(output, STDOUT_FILENO);
                                        close(STDIN_FILENO);
                                      }),
                        name);
      close(output);
    }
    for (const auto& [pid, name] : runs) {
      int status = 0;
      waitpid(pid, &status, 0);
      std::ifstream in(name, std::ios::binary);
      const std::string output((std::istreambuf_iterator<char>(in)), {});
      unlink(name.c_str());
      EXPECT_EQ(EndedWith(status).exitStatus, 0) << output;
      EXPECT_TRUE(ReportsIn(output).empty()) << output;
    }
    EXPECT_EQ(drive.Get("LIBS/MATHX.BAS"), kModule);
  }
}

}  // namespace
}  // namespace kavronel
