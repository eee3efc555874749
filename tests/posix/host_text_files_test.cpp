// The text-file services on a real drive through the host file layer.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <string>

#include "platform/dos/dos_files.h"
#include "platform/host/host_files.h"
#include "support/buffered_print.h"
#include "support/raised_error.h"
#include "support/temp_drive.h"
#include "textio/run_time_error.h"
#include "textio/text_files.h"

namespace kavronel::textio {
namespace {

using support::ErrorOf;
using support::PutInBuffer;
using support::TempDrive;

class HostTextFiles : public ::testing::Test {
 protected:
  TempDrive drive_;
  platform::HostFiles host_;
  platform::DosFiles<platform::HostFiles> dos_{host_};
  StringSpace space_;
  TextFiles files_{dos_, space_};
};

TEST_F(HostTextFiles, OpenFailuresAreTheirRunTimeErrors) {
  drive_.Put("temp/ro.bas", "keep");
  std::filesystem::permissions(drive_.PathOf("temp/ro.bas"), std::filesystem::perms::owner_read);
  EXPECT_EQ(ErrorOf([&] { files_.OpenForInput("x:\\NoSuch\\Temp.EXP", 1); }), kPathNotFound);
  EXPECT_EQ(ErrorOf([&] { files_.OpenForInput("x:\\Temp\\Temp.EXP", 1); }), kFileNotFound);
  EXPECT_EQ(ErrorOf([&] { files_.OpenForOutput("x:\\Temp\\ro.bas", 2); }), kPathFileAccessError);
  EXPECT_EQ(ErrorOf([&] { files_.OpenForOutput("x:\\NoSuch\\a.bas", 2); }), kPathNotFound);
  EXPECT_EQ(drive_.Get("temp/ro.bas"), "keep");
}

TEST_F(HostTextFiles, AnOutputFileEndsWithExactlyWhatWasPrinted) {
  const std::string longer(2000, 'o');
  const std::pair<std::string, std::string> cases[] = {{"", ""}, {"a few\r\n", "a few\r\n"}};
  for (const auto& [printed, content] : cases) {
    drive_.Put("temp/module.bas", longer);
    files_.OpenForOutput("x:\\temp\\Module.BAS", 2);
    EXPECT_EQ(drive_.Get("temp/module.bas"), longer);  // nothing lost before the first write-out
    PutInBuffer(files_, 2, printed);
    files_.CloseAllFiles();
    EXPECT_EQ(drive_.Get("temp/module.bas"), content);
  }
}

TEST_F(HostTextFiles, AMissingOutputFileIsCreatedUnderItsDosName) {
  drive_.Put("temp/listing", "");
  files_.OpenForOutput("x:\\temp\\new.bas", 2);
  PutInBuffer(files_, 2, "line\r\n");
  files_.CloseAllFiles();
  EXPECT_EQ(drive_.Get("temp/NEW.BAS"), "line\r\n");
}

TEST_F(HostTextFiles, AFileSizeLimitIsADiskFullThatClosesTheFile) {
  files_.OpenForOutput("x:\\big.bas", 2);
  // As the run's signal handlers have it: the write that crosses the limit comes back short.
  const auto found = std::signal(SIGXFSZ, SIG_IGN);
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit limited = saved;
  limited.rlim_cur = 2 * kDiskBufferSize;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
  const std::uint16_t error = ErrorOf([&] { PutInBuffer(files_, 2, std::string(4000, 'b')); });
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, found);
  EXPECT_EQ(error, kDiskFull);
  EXPECT_EQ(files_.Find(2), nullptr);
  EXPECT_EQ(drive_.Get("BIG.BAS"), std::string(2 * kDiskBufferSize, 'b'));
  files_.OpenForOutput("x:\\big.bas", 2);  // the number and the name are free again
  files_.CloseAllFiles();
}

TEST_F(HostTextFiles, ItemsAreReadFromAHostFileFoundWhateverItsCase) {
  drive_.Put("Temp/Temp.exp", "first\r\n  second, third\r\n");
  files_.OpenForInput("x:\\Temp\\Temp.EXP", 1);
  Text item(space_);
  std::string items;
  for (int i = 0; i < 3; ++i) {
    files_.ReadItem(1, item);
    items += std::string(item.View()) + "|";
  }
  EXPECT_EQ(items, "first|second|third|");
  EXPECT_EQ(ErrorOf([&] { files_.ReadItem(1, item); }), kInputPastEndOfFile);
  files_.CloseAllFiles();
}

}  // namespace
}  // namespace kavronel::textio
