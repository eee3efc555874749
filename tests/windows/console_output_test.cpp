// The output held for a redirected standard output, against real files under Wine: what goes out
// when, and which handles reach the same file.
#include "platform/console/console_output.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/host/host_files.h"

namespace kavronel::platform {
namespace {

namespace fs = std::filesystem;

class HeldOutput : public ::testing::Test {
 protected:
  HeldOutput()
      : path_(fs::temp_directory_path() /
              ("kavronel-held-" + std::to_string(GetCurrentProcessId()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
    std::ofstream(path_, std::ios::binary) << "";
    file_ = Open(path_);
  }
  ~HeldOutput() override {
    CloseHandle(file_);
    fs::remove(path_);
  }
  static HANDLE Open(const fs::path& path) {
    return CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
  }
  std::string Written() const {
    std::ifstream in(path_, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
  }

  static HostHandle Host(HANDLE handle) { return reinterpret_cast<HostHandle>(handle); }

  fs::path path_;
  HANDLE file_;
};

TEST_F(HeldOutput, PrintsWaitForAFlushPointAndGoOutOnce) {
  std::string printed;
  {
    StandardOutput standard;
    HostConsoleOutput output(standard, Host(file_));
    output.Print("first ");
    output.Print("second");
    printed = "first second";
    EXPECT_EQ(Written(), "") << "held until a flush point";
    output.Flush();
    EXPECT_EQ(Written(), printed);

    // 64 KiB held: the file is given a whole block at the end of the print that brings them, not
    // before, and the rest waits.
    const std::string line(1000, 'x');
    const std::size_t flushed = printed.size();
    std::size_t held = 0;
    while (held + line.size() < kFlushBytes) {
      output.Print(line);
      held += line.size();
    }
    EXPECT_EQ(Written(), printed);
    output.Print(line);
    printed += std::string(held + line.size(), 'x');
    EXPECT_EQ(Written(), printed.substr(0, flushed + kFlushBytes));

    // The control handler's path on closing the window: what is held goes out, once.
    output.Print("closing");
    printed += "closing";
    HostConsoleOutput::FlushWholePrints();
    EXPECT_EQ(Written(), printed);
    output.Print(" end");
    printed += " end";
  }
  EXPECT_EQ(Written(), printed) << "the end writes the rest";
}

TEST_F(HeldOutput, TheSameFileIsKnownThroughAnotherHandle) {
  StandardOutput standard;
  const HostConsoleOutput output(standard, Host(file_));
  HostFiles files(&output.Found());
  const HANDLE again = Open(path_);
  const fs::path otherPath = path_.string() + ".other";
  const HANDLE other = Open(otherPath);
  HandleFacts facts;
  ASSERT_FALSE(files.Describe(Host(again), facts));
  EXPECT_TRUE(facts.sharesOutput);
  ASSERT_FALSE(files.Describe(Host(other), facts));
  EXPECT_FALSE(facts.sharesOutput);
  CloseHandle(again);
  CloseHandle(other);
  fs::remove(otherPath);
}

}  // namespace
}  // namespace kavronel::platform
