// FIFOs as the module and as the listing: opening never waits for the other end, and once open,
// reading and writing wait as on any file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <thread>

#include "support/listing.h"
#include "support/program_test.h"
#include "support/report.h"
#include "support/run_binary.h"
#include "support/temp_drive.h"

namespace kavronel {
namespace {

using namespace support;

class Fifos : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    std::filesystem::create_directories(drive_.PathOf("Temp"));
  }
  void MakeFifo(std::string_view relative) {
    ASSERT_EQ(mkfifo(drive_.PathOf(relative).c_str(), 0666), 0);
  }
  // A run that waits for ever in an open ends by the alarm.
  RunOptions Options() const {
    RunOptions options = ProgramTest::Options();
    options.beforeExec = [] { alarm(10); };
    return options;
  }
};

TEST_F(Fifos, WithNobodyAtTheOtherEndTheOpenDoesNotWait) {
  struct Case {
    const char* name;
    std::string_view fifo;
    const char* report;
  };
  const Case cases[] = {
      {"module nobody reads", kModulePath, "Device timeout"},
      {"listing nobody writes: an empty listing", kListingPath, "Input past end of file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(drive_.PathOf(kModulePath));
    std::filesystem::remove(drive_.PathOf(kListingPath));
    drive_.Put(kListingPath, Listing(ExportLines(3)));
    std::filesystem::remove(drive_.PathOf(c.fifo));
    MakeFifo(c.fifo);
    const RunResult result = RunKavronel(Options());
    EXPECT_EQ(result.exitStatus, 255);
    const std::vector<Report> reports = ReportsIn(result.output);
    ASSERT_EQ(reports.size(), 1u) << result.output;
    EXPECT_EQ(reports[0].text, c.report);
  }
}

// Read slowly, a module FIFO takes every byte: the descriptor blocks again after the open.
TEST_F(Fifos, AModuleFifoWithAReaderGetsTheWholeModule) {
  constexpr int kExports = 3000;  // well past what a pipe holds
  drive_.Put(kListingPath, Listing(ExportLines(kExports)));
  MakeFifo(kModulePath);
  // Held open before the run (both ways, so it never reads an end), so the run finds a reader.
  const int reader = open(drive_.PathOf(kModulePath).c_str(), O_RDWR);
  ASSERT_GE(reader, 0);
  const std::string module = ModuleOfExports(kExports);
  std::string received;
  std::thread drain([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    char bytes[4096];
    while (received.size() < module.size() && std::chrono::steady_clock::now() < end) {
      pollfd readable{reader, POLLIN, 0};
      if (poll(&readable, 1, 100) <= 0) continue;
      const ssize_t count = read(reader, bytes, sizeof bytes);
      if (count > 0) received.append(bytes, static_cast<std::size_t>(count));
    }
  });
  const RunResult result = RunKavronel(Options());
  drain.join();
  close(reader);
  EXPECT_EQ(result.exitStatus, 0) << result.output;
  EXPECT_EQ(received, module);
}

// A listing FIFO with a writer is read as the bytes come.
TEST_F(Fifos, AListingFifoWithAWriterIsRead) {
  MakeFifo(kListingPath);
  const int writer = open(drive_.PathOf(kListingPath).c_str(), O_RDWR);
  ASSERT_GE(writer, 0);
  const std::string listing = Listing(ExportLines(5));
  ASSERT_EQ(write(writer, listing.data(), listing.size()), static_cast<ssize_t>(listing.size()));
  const RunResult result = RunKavronel(Options());
  close(writer);
  EXPECT_EQ(result.exitStatus, 0) << result.output;
  EXPECT_EQ(drive_.Get(kModulePath), ModuleOfExports(5));
}

}  // namespace
}  // namespace kavronel
