// The gathered console output on each host, with a real file as standard output: a print far
// longer than it holds goes straight out, behind what was held and ahead of what follows.
#include "platform/console/console_output.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "platform/host/host_files.h"
#include "support/test_directory.h"

namespace kavronel::platform {
namespace {

class GatheredToAFile : public testing::Test {
 protected:
  GatheredToAFile() {
    bool exists = false;
    failure_ = files_.CreateEntry(path_.native(), handle_, exists);
  }
  ~GatheredToAFile() override {
    if (!failure_) files_.Close(handle_);
  }
  std::string Written() const { return support::Read(path_); }

  support::TestDirectory directory_{"kavronel-gathered"};
  const std::filesystem::path path_ = directory_.path() / "STDOUT";
  HostFiles files_;
  HostHandle handle_ = 0;
  std::optional<HostFailure> failure_;
};

TEST_F(GatheredToAFile, APrintTooLongToHoldGoesStraightBehindWhatWasHeld) {
  ASSERT_FALSE(failure_);
  std::string printed;
  {
    StandardOutput standard;
    HostConsoleOutput output(standard, handle_);
    output.Print("held ");
    EXPECT_EQ(Written(), "");
    const std::string longPrint(16 * kFlushBytes, 'y');
    output.Print(longPrint);
    printed = "held " + longPrint;
    EXPECT_EQ(Written(), printed);
    output.Print(" after");
    EXPECT_EQ(Written(), printed) << "what follows is held again";
    printed += " after";
  }
  EXPECT_EQ(Written(), printed);
}

}  // namespace
}  // namespace kavronel::platform
