// Under an address-space limit (ulimit -v) the program never aborts and is never killed: too
// little memory before the conversion runs gives the start-up message, during it the full
// report, and status 255 either way.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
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

constexpr rlim_t kStep = 64 * 1024;

RunResult RunUnder(const TempDrive& drive, rlim_t limit, std::vector<std::string> arguments) {
  RunOptions options{drive.Root(), {}, std::nullopt};
  options.arguments = std::move(arguments);
  options.beforeExec = [limit] {
    // The loader's complaints below the lowest limit are no part of the test.
    const int quiet = open("/dev/null", O_WRONLY);
    dup2(quiet, STDERR_FILENO);
    const rlimit addressSpace{limit, limit};
    setrlimit(RLIMIT_AS, &addressSpace);
  };
  return RunKavronel(options);
}

TEST(MemoryLimit, EveryLimitEndsInSuccessOrInTheMessage) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "a sanitizer build cannot start under an address-space limit";
#endif
  TempDrive drive;
  std::filesystem::create_directories(drive.PathOf("LIB"));
  std::string listing =
      DosLines({"Library export table", "Exports from C:\\LIB\\BIG.DLL", "ordinal hint name", ""});
  for (int i = 0; i < 300; ++i) listing += "1 0 Export" + std::to_string(i) + " (A000)\r\n";
  drive.Put(kListingPath, listing + "\r\n");

  // The lowest limit at which the program starts at all: below it the host cannot load it.
  rlim_t limit = 1024 * 1024;
  while (RunUnder(drive, limit, {"--version"}).exitStatus != 0) {
    limit += kStep;
    ASSERT_LT(limit, 256u * 1024 * 1024) << "--version never works";
  }
  int failures = 0;
  for (;; limit += kStep) {
    SCOPED_TRACE(limit);
    ASSERT_LT(limit, 512u * 1024 * 1024) << "the conversion never succeeds";
    const RunResult result = RunUnder(drive, limit, {});
    ASSERT_EQ(result.signal, 0);
    if (result.exitStatus == 0) break;
    ASSERT_EQ(result.exitStatus, 255) << result.output;
    ++failures;
    // The start-up path writes the message alone; a running conversion reports it.
    const std::vector<Report> reports = ReportsIn(result.output);
    if (reports.empty()) {
      EXPECT_EQ(result.output, "Out of memory");
    } else {
      EXPECT_EQ(reports.back().text, "Out of memory") << result.output;
    }
  }
  EXPECT_NE(drive.Get("LIB/BIG.BAS"), std::nullopt);
  RecordProperty("failingLimits", failures);
}

}  // namespace
}  // namespace kavronel
