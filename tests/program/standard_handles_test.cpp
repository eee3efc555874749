// The program started with standard input, output or error closed: no file it opens takes a
// standard descriptor, so the module holds only its own lines, whatever the run shows or reports.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "support/listing.h"
#include "support/run_binary.h"
#include "support/temp_drive.h"

namespace kavronel {
namespace {

using namespace support;

constexpr const char* kModule =
    "Attribute VB_Name = \"C:\\LIB\\BIG\"\r\n"
    "Declare Sub AddNumbers Lib \"C:\\LIB\\BIG.DLL\" (ByVal X)\r\n";

struct ClosedCase {
  const char* name;
  std::vector<int> closed;
};

TEST(StandardHandles, ClosedOnesTakeNoneOfTheRunsFiles) {
  const ClosedCase cases[] = {
      {"output", {STDOUT_FILENO}},
      {"output and error", {STDOUT_FILENO, STDERR_FILENO}},
      {"input", {STDIN_FILENO}},
      {"all three", {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}},
  };
  for (const ClosedCase& c : cases) {
    // A complete run shows the module's line; one without the end item also reports.
    for (bool endItem : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (endItem ? ", complete" : ", failing"));
      TempDrive drive;
      std::filesystem::create_directories(drive.PathOf("LIB"));
      drive.Put(kListingPath, DosLines({"Library export table", "Exports from C:\\LIB\\BIG.DLL",
                                        "ordinal hint name", "", "1    0   AddNumbers  (A000)"}) +
                                  (endItem ? "\r\n" : ""));
      RunOptions options{drive.Root(), {}, std::nullopt};
      options.beforeExec = [&c] {
        for (int descriptor : c.closed) close(descriptor);
      };
      const RunResult result = RunKavronel(options);
      EXPECT_EQ(result.signal, 0);
      EXPECT_EQ(result.exitStatus, endItem ? 0 : 255);
      EXPECT_EQ(drive.Get("LIB/BIG.BAS"), kModule);
    }
  }
}

}  // namespace
}  // namespace kavronel
