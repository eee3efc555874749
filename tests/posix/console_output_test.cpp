// Standard output as a regular file: what the console holds goes to it in whole blocks of 64 KiB
// between the flush points, and what is held is never lost to a signal.
#include "platform/console/console_output.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "support/temp_drive.h"

namespace kavronel::platform {
namespace {

constexpr std::size_t kBlock = 65536;

class FileConsoleOutput : public testing::Test {
 protected:
  FileConsoleOutput() : fd_(open(drive_.PathOf("stdout").c_str(), O_WRONLY | O_CREAT, 0644)) {}
  ~FileConsoleOutput() override { close(fd_); }

  std::size_t FileSize() const {
    struct stat status {};
    return fstat(fd_, &status) == 0 ? static_cast<std::size_t>(status.st_size) : 0;
  }
  // Prints of 37 bytes, each a different letter, until at least count bytes are printed.
  static void PrintUpTo(HostConsoleOutput& output, std::string& printed, std::size_t count) {
    while (printed.size() < count) {
      const std::string print(37, static_cast<char>('a' + printed.size() / 37 % 26));
      output.Print(print);
      printed += print;
    }
  }

  support::TempDrive drive_;
  int fd_;
};

TEST_F(FileConsoleOutput, GetsWholeBlocksAndTheRestAtTheFlushPoint) {
  std::string printed;
  {
    StandardOutput standard;
    HostConsoleOutput output(standard, fd_);
    while (printed.size() < 3 * kBlock + kBlock / 2) {
      PrintUpTo(output, printed, printed.size() + 1);
      ASSERT_EQ(FileSize(), printed.size() - printed.size() % kBlock) << printed.size();
    }
    output.Flush();
    EXPECT_EQ(FileSize(), printed.size());
  }
  EXPECT_EQ(drive_.Get("stdout"), printed);
}

TEST_F(FileConsoleOutput, ASignalSendsWhatIsHeldUpToTheLastWholePrint) {
  std::string printed;
  StandardOutput standard;
  HostConsoleOutput output(standard, fd_);
  PrintUpTo(output, printed, kBlock + 1000);
  ASSERT_EQ(FileSize(), kBlock);
  output.Append("a print not yet ended");
  HostConsoleOutput::FlushWholePrints();
  EXPECT_EQ(drive_.Get("stdout"), printed);
  // Stopped and continued, the run goes on from there without sending a byte twice.
  output.EndPrint();
  printed += "a print not yet ended";
  PrintUpTo(output, printed, 2 * kBlock + 10);
  output.Flush();
  EXPECT_EQ(drive_.Get("stdout"), printed);
}

}  // namespace
}  // namespace kavronel::platform
