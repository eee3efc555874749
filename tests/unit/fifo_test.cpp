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
#include "support/report.h"
#include "support/run_binary.h"
#include "support/temp_drive.h"

namespace kavronel::testing {
namespace {

std::string Listing(int exports) {
  std::string text =
      DosLines({"Library export table", "Exports from C:\\LIB\\BIG.DLL", "ordinal hint name", ""});
  for (int i = 0; i < exports; ++i) text += "1 0 Export" + std::to_string(i) + " (A000)\r\n";
  return text + "\r\n";
}

std::string Module(int exports) {
  std::string text = "Attribute VB_Name = \"C:\\LIB\\BIG\"\r\n";
  for (int i = 0; i < exports; ++i) {
    text += "Declare Sub Export" + std::to_string(i) + " Lib \"C:\\LIB\\BIG.DLL\" (ByVal X)\r\n";
  }
  return text;
}

class Fifos : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(drive_.PathOf("LIB"));
    std::filesystem::create_directories(drive_.PathOf("Temp"));
  }
  void MakeFifo(const char* relative) {
    ASSERT_EQ(mkfifo(drive_.PathOf(relative).c_str(), 0666), 0);
  }
  // A run that waits for ever in an open ends by the alarm.
  RunOptions Options() const {
    RunOptions options{drive_.Root(), {}, std::nullopt};
    options.beforeExec = [] { alarm(10); };
    return options;
  }
  TempDrive drive_;
};

TEST_F(Fifos, WithNobodyAtTheOtherEndTheOpenDoesNotWait) {
  struct Case {
    const char* name;
    const char* fifo;
    const char* report;
  };
  const Case cases[] = {
      {"module nobody reads", "LIB/BIG.BAS", "Device timeout"},
      {"listing nobody writes: an empty listing", "Temp/Temp.EXP", "Input past end of file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(drive_.PathOf("LIB/BIG.BAS"));
    std::filesystem::remove(drive_.PathOf("Temp/Temp.EXP"));
    PutListing(drive_, Listing(3));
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
  PutListing(drive_, Listing(kExports));
  MakeFifo("LIB/BIG.BAS");
  // Held open before the run (both ways, so it never reads an end), so the run finds a reader.
  const int reader = open(drive_.PathOf("LIB/BIG.BAS").c_str(), O_RDWR);
  ASSERT_GE(reader, 0);
  const std::string module = Module(kExports);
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
  MakeFifo("Temp/Temp.EXP");
  const int writer = open(drive_.PathOf("Temp/Temp.EXP").c_str(), O_RDWR);
  ASSERT_GE(writer, 0);
  const std::string listing = Listing(5);
  ASSERT_EQ(write(writer, listing.data(), listing.size()), static_cast<ssize_t>(listing.size()));
  const RunResult result = RunKavronel(Options());
  close(writer);
  EXPECT_EQ(result.exitStatus, 0) << result.output;
  EXPECT_EQ(drive_.Get("LIB/BIG.BAS"), Module(5));
}

}  // namespace
}  // namespace kavronel::testing
