#include "platform/dos/dos_files.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/host/host_files.h"
#include "platform/host/posix/host_errors.h"
#include "support/temp_drive.h"

namespace kavronel::platform {
namespace {

using support::ScopedVariable;
using support::TempDrive;

std::span<const std::uint8_t> Bytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// What an answer says, in one word: "ok", "#n" for DOS error n, "!n" or "!n disk" for a
// critical error.
std::string Said(DosAnswer answer) {
  switch (answer.status) {
    case DosStatus::kOk:
      return "ok";
    case DosStatus::kFailed:
      return "#" + std::to_string(answer.value);
    case DosStatus::kCritical:
      return "!" + std::to_string(answer.value) + (answer.diskError ? " disk" : "");
  }
  return "?";
}

// The whole content of the file a DOS name opens for reading, or what the open said.
std::string ContentOf(Dos& dos, std::string_view fullName) {
  const DosAnswer opened = dos.Open(fullName, DosAccess::kReadOnly);
  if (!opened.ok()) return Said(opened);
  std::string content;
  std::uint8_t buffer[512];
  for (DosAnswer read; (read = dos.Read(opened.value, buffer)).ok() && read.value != 0;) {
    content.append(reinterpret_cast<const char*>(buffer), read.value);
  }
  EXPECT_TRUE(dos.Close(opened.value).ok());
  return content;
}

struct MatchCase {
  std::vector<std::pair<std::string, std::string>> files;  // host path, content
  std::string fullName;
  std::string outcome;  // the content read, or what the open said
};

// Names that differ only in case are entries of their own on POSIX: the exact one wins, else the
// first in byte order. (The rules every host shares are in tests/host/dos_rules_test.cpp.)
TEST(DosFiles, OfNamesThatDifferOnlyInCaseTheExactOneWinsElseTheFirstInByteOrder) {
  const MatchCase cases[] = {
      // 'T' comes before 't'.
      {{{"temp.exp", "lower"}, {"TEMP.EXP", "exact"}, {"Temp.exp", "mixed"}},
       "X:\\TEMP.EXP",
       "exact"},
      {{{"temp.exp", "lower"}, {"tEMP.exp", "later"}, {"Temp.exp", "mixed"}},
       "X:\\TEMP.EXP",
       "mixed"},
      {{{"temp/x.txt", "lower"}, {"Temp/x.txt", "mixed"}}, "X:\\TEMP\\X.TXT", "mixed"},
  };
  for (const MatchCase& match : cases) {
    const TempDrive drive;
    for (const auto& [path, content] : match.files) drive.Put(path, content);
    HostFiles host;
    DosFiles dos(host);
    EXPECT_EQ(ContentOf(dos, match.fullName), match.outcome) << match.fullName;
  }
}

TEST(DosFiles, LinksInsideADriveAreFollowedButNothingIsCreatedOutside) {
  const TempDrive drive;
  const TempDrive outside('Y');
  drive.Put("real/x.txt", "through the link");
  std::filesystem::create_directory_symlink(drive.PathOf("real"), drive.PathOf("link"));
  std::filesystem::create_symlink(outside.PathOf("target.txt"), drive.PathOf("dangling.txt"));
  HostFiles host;
  DosFiles dos(host);
  EXPECT_EQ(ContentOf(dos, "X:\\LINK\\X.TXT"), "through the link");
  EXPECT_EQ(Said(dos.Create("X:\\DANGLING.TXT")), "#2");
  EXPECT_FALSE(std::filesystem::exists(outside.PathOf("target.txt")));
}

// A new file gets the mode a user expects; the file found under another case is the one emptied,
// with no twin made beside it.
TEST(DosFiles, ANewFileHasTheUmasksModeAndAFoundFileKeepsItsName) {
  const TempDrive drive;
  drive.Put("temp/old.txt", "old contents");
  HostFiles host;
  DosFiles dos(host);
  DosAnswer created = dos.Create("X:\\TEMP\\NEW.TXT");
  ASSERT_TRUE(created.ok());
  EXPECT_TRUE(dos.Close(created.value).ok());
  struct stat status {};
  ASSERT_EQ(stat(drive.PathOf("temp/NEW.TXT").c_str(), &status), 0);
  const mode_t mask = umask(0);
  umask(mask);
  EXPECT_EQ(status.st_mode & 0777, 0666 & ~mask);

  created = dos.Create("X:\\TEMP\\OLD.TXT");
  ASSERT_TRUE(created.ok());
  EXPECT_TRUE(dos.Close(created.value).ok());
  EXPECT_EQ(drive.Get("temp/old.txt"), "");
  EXPECT_FALSE(std::filesystem::exists(drive.PathOf("temp/OLD.TXT")));
}

TEST(DosFiles, AFileSizeLimitGivesAShortWrite) {
  const TempDrive drive;
  HostFiles host;
  DosFiles dos(host);
  const DosAnswer created = dos.Create("X:\\BIG.DAT");
  ASSERT_TRUE(created.ok());
  // As the run's signal handlers have it: the write that crosses the limit comes back short.
  const auto found = std::signal(SIGXFSZ, SIG_IGN);
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit limited = saved;
  limited.rlim_cur = 1000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
  const std::string block(1500, 'x');
  const DosAnswer first = dos.Write(created.value, Bytes(block));
  const DosAnswer second = dos.Write(created.value, Bytes(block));
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, found);
  EXPECT_EQ(Said(first), "ok");
  EXPECT_EQ(first.value, 1000);
  EXPECT_EQ(Said(second), "ok");
  EXPECT_EQ(second.value, 0);
  EXPECT_TRUE(dos.Close(created.value).ok());
  EXPECT_EQ(drive.Get("BIG.DAT"), std::string(1000, 'x'));
}

TEST(DosFiles, CIsTheWorkingDirectoryByDefaultAndAMissingDirectoryIsNoDrive) {
  const TempDrive drive;
  const ScopedVariable noDriveC("KAVRONEL_DRIVE_C", std::nullopt);
  const ScopedVariable missing("KAVRONEL_DRIVE_M", drive.PathOf("missing"));
  HostFiles host;
  DosFiles dos(host);
  EXPECT_EQ(dos.CurrentDrive(), 2);
  const std::pair<char, std::string> cases[] = {{'C', "ok"}, {'M', "#15"}};
  for (const auto& [letter, outcome] : cases) {
    const auto number = static_cast<std::uint8_t>(letter - 'A' + 1);
    EXPECT_EQ(Said(dos.FreeSpace(number)), outcome) << letter;
    std::string directory = "junk";
    EXPECT_EQ(Said(dos.CurrentDirectory(number, directory)), outcome) << letter;
    if (outcome == "ok") {
      EXPECT_EQ(directory, "") << letter;
    }
  }
}

// What the host saw belongs to the last failed call alone: a later failure that saw nothing leaves
// nothing, and taking it clears it.
TEST(DosFiles, WhatTheHostSawIsThatOfTheLastFailedCall) {
  const TempDrive drive;
  drive.Put("Dir/a.txt", "a");
  HostFiles host;
  DosFiles dos(host);
  EXPECT_EQ(Said(dos.Open("X:\\DIR\\B.TXT", DosAccess::kReadOnly)), "#2");
  EXPECT_EQ(dos.TakeHostSaw(), "X:\\DIR\\B.TXT: no file B.TXT in " + drive.Root() + "/Dir");
  EXPECT_EQ(dos.TakeHostSaw(), "");
  EXPECT_EQ(Said(dos.Open("X:\\NEW\\B.TXT", DosAccess::kReadOnly)), "#3");
  EXPECT_EQ(Said(dos.Close(9)), "#6");
  EXPECT_EQ(dos.TakeHostSaw(), "");
  EXPECT_EQ(Said(dos.FreeSpace(17)), "#15");
  EXPECT_EQ(dos.TakeHostSaw(), "KAVRONEL_DRIVE_Q is not set and there is no drive Q:");
}

struct ErrorCase {
  int error;
  std::string open;      // the outcome on the last component of a disk file
  std::string transfer;  // the outcome of a read or write of a disk file
  std::uint16_t extendedError;
};

TEST(HostErrors, HostErrorsAreTheirDosOutcomes) {
  const ErrorCase cases[] = {
      {ENOENT, "#2", "!12 disk", 2},
      {ENOTDIR, "#3", "!12 disk", 3},
      {ENAMETOOLONG, "#3", "!12 disk", 3},
      {ELOOP, "#3", "!12 disk", 3},
      {EMFILE, "#4", "!12 disk", 4},
      {ENFILE, "#4", "!12 disk", 4},
      {EACCES, "#5", "!12 disk", 5},
      {EPERM, "#5", "!12 disk", 5},
      {EISDIR, "#5", "!12 disk", 5},
      {ETXTBSY, "#5", "!12 disk", 32},
      {EBUSY, "#5", "!12 disk", 32},
      {EROFS, "!0", "!0", 19},
      {ENOMEDIUM, "!2 disk", "!2 disk", 21},
      {EMEDIUMTYPE, "!7 disk", "!7 disk", 26},
      {ENXIO, "!1", "!1", 20},
      {ENODEV, "!1", "!1", 20},
      {EIO, "!12 disk", "!12 disk", 31},
      {EINVAL, "#31", "!12 disk", 31},
  };
  for (const ErrorCase& row : cases) {
    const HostFailure open = OnFile(OpenFailure(row.error, true), true);
    EXPECT_EQ(Said(open.answer), row.open) << row.error;
    EXPECT_EQ(open.extendedError, row.extendedError) << row.error;
    EXPECT_EQ(Said(OnFile(TransferFailure(row.error), true).answer), row.transfer) << row.error;
  }
  EXPECT_EQ(Said(OpenFailure(ENOENT, false).answer), "#3");
  EXPECT_EQ(Said(OnFile(TransferFailure(EIO), false).answer), "!12");
  EXPECT_EQ(Said(OnFile(DeviceNotReady(), true).answer), "!2") << "a FIFO is no disk";
  const HostFailure full = CreateFailure(OpenFailure(ENOSPC, true));
  EXPECT_EQ(Said(full.answer), "#5");
  EXPECT_EQ(full.extendedError, 82);
  // What has no room left: a write that meets it is a short count.
  for (int error : {ENOSPC, EDQUOT, EFBIG}) EXPECT_TRUE(TransferFailure(error).noRoom) << error;
  for (int error : {EIO, EROFS, EACCES}) EXPECT_FALSE(TransferFailure(error).noRoom) << error;
}

}  // namespace
}  // namespace kavronel::platform
