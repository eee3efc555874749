#include "platform/dos_files.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/host_files.h"
#include "platform/posix/host_errors.h"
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

TEST(DosFiles, DosNamesFindTheHostEntriesTheyStandFor) {
  const MatchCase cases[] = {
      {{{"temp/x.txt", "lower"}}, "X:\\TEMP\\X.TXT", "lower"},
      {{{"Temp/X.Txt", "mixed"}}, "X:\\TEMP\\X.TXT", "mixed"},
      {{{"TEMP/X.TXT", "upper"}}, "X:\\TEMP\\X.TXT", "upper"},
      {{{"Program Files/Read Me.text", "cut"}}, "X:\\PROGRAM .FIL\\READ ME.TEX", "cut"},
      {{{"abcdefghij", "ninth"}}, "X:\\ABCDEFGH.IJ", "ninth"},
      // The byte-for-byte equal name wins; else the first in byte order ('T' before 't').
      {{{"temp.exp", "lower"}, {"TEMP.EXP", "exact"}, {"Temp.exp", "mixed"}},
       "X:\\TEMP.EXP",
       "exact"},
      {{{"temp.exp", "lower"}, {"tEMP.exp", "later"}, {"Temp.exp", "mixed"}},
       "X:\\TEMP.EXP",
       "mixed"},
      // Names that break the component rules stand for nothing.
      {{{"longfilename.txt", "x"}}, "X:\\LONGFILE.NAM", "#2"},
      {{{"a.b.c", "x"}}, "X:\\A.B", "#2"},
      {{{"a,b", "x"}}, "X:\\A,B", "#3"},
      {{{"temp/x.txt", "x"}}, "X:\\TEMP\\Y.TXT", "#2"},
      {{{"temp/x.txt", "x"}}, "X:\\NOSUCH\\X.TXT", "#3"},
      {{{"temp", "a file"}}, "X:\\TEMP\\X.TXT", "#3"},
      {{{"temp/x.txt", "x"}}, "X:\\TEMP\\..\\TEMP\\X.TXT", "#3"},
      {{{"temp/x.txt", "x"}}, "X:\\.\\TEMP\\X.TXT", "#3"},
      {{{"temp/x.txt", "x"}}, "X:\\TEMP\\X.*", "#3"},
      {{{"temp/x.txt", "x"}}, "X:\\TEMP", "#5"},  // a directory is no file
      {{{"x.txt", "x"}}, "Q:\\X.TXT", "#3"},      // an invalid drive
  };
  const ScopedVariable noDriveQ("KAVRONEL_DRIVE_Q", std::nullopt);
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

TEST(DosFiles, CreateMakesTheDosNameOrEmptiesTheFileFound) {
  const TempDrive drive;
  drive.Put("temp/old.txt", "old contents");
  HostFiles host;
  DosFiles dos(host);
  DosAnswer created = dos.Create("X:\\TEMP\\NEW.TXT");
  ASSERT_TRUE(created.ok());
  EXPECT_EQ(Said(dos.Write(created.value, Bytes("new"))), "ok");
  EXPECT_TRUE(dos.Close(created.value).ok());
  EXPECT_EQ(drive.Get("temp/NEW.TXT"), "new");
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

TEST(DosFiles, OpenKeepsTheFileAndAZeroWriteCutsItAtThePosition) {
  const TempDrive drive;
  drive.Put("data.txt", "0123456789");
  HostFiles host;
  DosFiles dos(host);
  DosAnswer opened = dos.Open("X:\\DATA.TXT", DosAccess::kWriteOnly);
  ASSERT_TRUE(opened.ok());
  EXPECT_TRUE(dos.Close(opened.value).ok());
  EXPECT_EQ(drive.Get("data.txt"), "0123456789");

  opened = dos.Open("X:\\DATA.TXT", DosAccess::kWriteOnly);
  ASSERT_TRUE(opened.ok());
  EXPECT_EQ(dos.Write(opened.value, Bytes("abc")).value, 3);
  EXPECT_EQ(Said(dos.Write(opened.value, {})), "ok");
  EXPECT_EQ(drive.Get("data.txt"), "abc");
  EXPECT_EQ(dos.GetDeviceInformation(opened.value).value, 0);
  EXPECT_TRUE(dos.Close(opened.value).ok());
}

TEST(DosFiles, AFileWithoutWriteBitsIsReadOnlyEvenForRoot) {
  const TempDrive drive;
  drive.Put("ro.txt", "keep");
  std::filesystem::permissions(drive.PathOf("ro.txt"), std::filesystem::perms::owner_read |
                                                           std::filesystem::perms::group_read |
                                                           std::filesystem::perms::others_read);
  HostFiles host;
  DosFiles dos(host);
  EXPECT_EQ(Said(dos.Open("X:\\RO.TXT", DosAccess::kWriteOnly)), "#5");
  EXPECT_EQ(dos.ExtendedError(), 5);
  EXPECT_EQ(Said(dos.Create("X:\\RO.TXT")), "#5");
  EXPECT_EQ(ContentOf(dos, "X:\\RO.TXT"), "keep");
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

TEST(DosFiles, DrivesAreTheirDirectoriesAndCIsTheWorkingDirectoryByDefault) {
  const TempDrive drive;
  drive.Put("a-file", "");
  const ScopedVariable noDriveC("KAVRONEL_DRIVE_C", std::nullopt);
  const ScopedVariable noDriveQ("KAVRONEL_DRIVE_Q", std::nullopt);
  const ScopedVariable missing("KAVRONEL_DRIVE_M", drive.PathOf("missing"));
  const ScopedVariable notADirectory("KAVRONEL_DRIVE_N", drive.PathOf("a-file"));
  HostFiles host;
  DosFiles dos(host);
  EXPECT_EQ(dos.CurrentDrive(), 2);
  const std::pair<char, std::string> cases[] = {
      {'X', "ok"}, {'C', "ok"}, {'Q', "#15"}, {'M', "#15"}, {'N', "#15"}};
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

TEST(DosFiles, NulIsTheNullDeviceInAnyDirectoryWithAnyExtension) {
  const TempDrive drive;
  HostFiles host;
  DosFiles dos(host);
  for (const char* name : {"X:\\NUL", "X:\\NOSUCH\\NUL.TXT"}) {
    const DosAnswer opened = dos.Open(name, DosAccess::kWriteOnly);
    ASSERT_TRUE(opened.ok()) << name;
    EXPECT_EQ(dos.GetDeviceInformation(opened.value).value, kDeviceCharacter) << name;
    EXPECT_TRUE(dos.SetDeviceInformation(opened.value, kDeviceCharacter | kDeviceRawMode).ok());
    EXPECT_EQ(dos.Write(opened.value, Bytes("gone")).value, 4) << name;
    EXPECT_EQ(Said(dos.Write(opened.value, {})), "ok") << name;
    EXPECT_TRUE(dos.Close(opened.value).ok()) << name;
  }
  const DosAnswer created = dos.Create("X:\\NUL.BAS");
  ASSERT_TRUE(created.ok());
  EXPECT_TRUE(dos.Close(created.value).ok());
  EXPECT_TRUE(std::filesystem::is_empty(drive.Root()));
}

TEST(DosFiles, HandlesAreDosHandles) {
  const TempDrive drive;
  drive.Put("a.txt", "a");
  HostFiles host;
  DosFiles dos(host);
  const DosAnswer first = dos.Open("X:\\A.TXT", DosAccess::kReadOnly);
  const DosAnswer second = dos.Open("SCRN:", DosAccess::kWriteOnly);
  ASSERT_TRUE(first.ok());
  ASSERT_TRUE(second.ok());
  EXPECT_EQ(first.value, 5);
  EXPECT_EQ(second.value, 6);
  EXPECT_TRUE(dos.Close(first.value).ok());
  EXPECT_EQ(Said(dos.Close(first.value)), "#6");
  EXPECT_EQ(dos.ExtendedError(), 6);
  EXPECT_EQ(Said(dos.Read(first.value, {})), "#6");
  EXPECT_EQ(Said(dos.SetDeviceInformation(first.value, 0)), "#6");
  const DosAnswer third = dos.Open("CONS:", DosAccess::kWriteOnly);
  ASSERT_TRUE(third.ok());
  EXPECT_EQ(third.value, 5);  // the lowest free handle
  EXPECT_TRUE(dos.Close(third.value).ok());
  EXPECT_TRUE(dos.Close(second.value).ok());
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
