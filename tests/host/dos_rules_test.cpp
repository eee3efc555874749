// The DOS file rules both hosts share, over each host's real calls: a temporary directory is drive
// X: (and C:, the current drive), as the drive variables name it. What a host does on its own
// (POSIX's modes and links, Windows' device names and short names) is tested in its own folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/dos_files.h"
#include "platform/host/host_files.h"
#include "support/drive_variable.h"
#include "support/test_directory.h"

namespace kavronel::platform {
namespace {

namespace fs = std::filesystem;

std::span<const std::uint8_t> Bytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// What an answer says: "ok", "#n/e" for DOS error n with extended error e, "!n" for a critical
// error.
std::string Said(Dos& dos, DosAnswer answer) {
  switch (answer.status) {
    case DosStatus::kOk:
      return "ok";
    case DosStatus::kFailed:
      return "#" + std::to_string(answer.value) + "/" +
             std::to_string(dos.ExtendedError().value_or(0));
    case DosStatus::kCritical:
      return "!" + std::to_string(answer.value);
  }
  return "?";
}

// The whole content of the file a DOS name opens for reading, or what the open said.
std::string ContentOf(Dos& dos, std::string_view fullName) {
  const DosAnswer opened = dos.Open(fullName, DosAccess::kReadOnly);
  if (!opened.ok()) return Said(dos, opened);
  std::string content;
  std::uint8_t buffer[512];
  for (DosAnswer read; (read = dos.Read(opened.value, buffer)).ok() && read.value != 0;) {
    content.append(reinterpret_cast<const char*>(buffer), read.value);
  }
  EXPECT_TRUE(dos.Close(opened.value).ok());
  return content;
}

// The count a write gives, or what it said.
std::string Written(Dos& dos, std::uint16_t handle, std::string_view bytes) {
  const DosAnswer written = dos.Write(handle, Bytes(bytes));
  return written.ok() ? std::to_string(written.value) : Said(dos, written);
}

// A host entry under the drive's directory: a file, or a directory when it has no content.
struct Entry {
  std::string path;
  std::optional<std::string> content;
  bool readOnly = false;
};

struct Case {
  const char* rule;
  std::vector<Entry> before;
  // The DOS calls, on the drive whose directory is root; what they said, one word each.
  std::function<std::vector<std::string>(Dos& dos, const fs::path& root)> calls;
  std::vector<std::string> said;
  std::vector<Entry> after = {};  // files that hold exactly that afterwards
};

const Case kCases[] = {
    {"a DOS name finds the entry whose 8.3 form it is, the exact name first, else the first in "
     "byte order",
     {{"Temp/Temp.exp", "listing"},
      {"lower/x.txt", "lower"},
      {"Program Files/Read Me.text", "cut"},
      {"abcdefghij", "ninth"},
      {"Long Dir/Readme.text", "long"},
      {"Long Dir/README.TEXTFILE", "first in byte order"},
      {"Exact/Readme.text", "long"},
      {"Exact/README.TEX", "exact"}},
     [](Dos& dos, const fs::path&) {
       return std::vector{ContentOf(dos, "X:\\TEMP\\TEMP.EXP"),
                          ContentOf(dos, "X:\\LOWER\\X.TXT"),
                          ContentOf(dos, "X:\\PROGRAM .FIL\\READ ME.TEX"),
                          ContentOf(dos, "X:\\ABCDEFGH.IJ"),
                          ContentOf(dos, "X:\\LONG DIR\\README.TEX"),
                          ContentOf(dos, "X:\\EXACT\\README.TEX")};
     },
     {"listing", "lower", "cut", "ninth", "first in byte order", "exact"}},
    {"a missing file is error 2; a missing directory, or a file on the way, error 3",
     {{"temp/x.txt", "x"}, {"file", "a file"}},
     [](Dos& dos, const fs::path&) {
       return std::vector{ContentOf(dos, "X:\\TEMP\\Y.TXT"), ContentOf(dos, "X:\\NOSUCH\\X.TXT"),
                          ContentOf(dos, "X:\\FILE\\X.TXT"), ContentOf(dos, "X:\\TEMP\\X.TXT\\X")};
     },
     {"#2/2", "#3/3", "#3/3", "#3/3"}},
    {"names that break the component rules stand for nothing, and a name that is no full DOS "
     "name is no path",
     {{"longfilename.txt", "x"}, {"a.b.c", "x"}, {"a,b", "x"}, {"temp/x.txt", "x"}},
     [](Dos& dos, const fs::path&) {
       return std::vector{ContentOf(dos, "X:\\LONGFILE.NAM"),
                          ContentOf(dos, "X:\\A.B"),
                          ContentOf(dos, "X:\\A,B"),
                          ContentOf(dos, "X:\\TEMP\\..\\TEMP\\X.TXT"),
                          ContentOf(dos, "X:\\.\\TEMP\\X.TXT"),
                          ContentOf(dos, "X:\\TEMP\\X.*"),
                          Said(dos, dos.Create("X:\\TEMP\\A?.TXT"))};
     },
     {"#2/2", "#2/2", "#3/3", "#3/3", "#3/3", "#3/3", "#3/3"}},
    {"a directory is no file",
     {{"LIBS/MATHX.BAS", std::nullopt}},
     [](Dos& dos, const fs::path&) {
       return std::vector{ContentOf(dos, "X:\\LIBS\\MATHX.BAS"),
                          Said(dos, dos.Create("X:\\LIBS\\MATHX.BAS")),
                          Said(dos, dos.Open("X:\\LIBS\\MATHX.BAS", DosAccess::kWriteOnly))};
     },
     {"#5/5", "#5/5", "#5/5"}},
    {"a read-only file is refused for output, even to root, and still read",
     {{"LIBS/MATHX.BAS", "kept", true}},
     [](Dos& dos, const fs::path&) {
       return std::vector{Said(dos, dos.Open("X:\\LIBS\\MATHX.BAS", DosAccess::kWriteOnly)),
                          Said(dos, dos.Create("X:\\LIBS\\MATHX.BAS")),
                          ContentOf(dos, "X:\\LIBS\\MATHX.BAS")};
     },
     {"#5/5", "#5/5", "kept"},
     {{"LIBS/MATHX.BAS", "kept"}}},
    {"a create makes the DOS name, or empties the file that is found",
     {{"temp/old.txt", "old contents"}},
     [](Dos& dos, const fs::path&) {
       const DosAnswer created = dos.Create("X:\\TEMP\\NEW.TXT");
       std::vector<std::string> said{Said(dos, created), Written(dos, created.value, "new"),
                                     Said(dos, dos.Close(created.value))};
       const DosAnswer emptied = dos.Create("X:\\TEMP\\OLD.TXT");
       said.push_back(Said(dos, emptied));
       said.push_back(Said(dos, dos.Close(emptied.value)));
       return said;
     },
     {"ok", "3", "ok", "ok", "ok"},
     {{"temp/NEW.TXT", "new"}, {"temp/old.txt", ""}}},
    {"an existing file is written only under a name that is its own",
     {{"LIBS/MathX.basic", "other"}, {"LIBS/old.bas", "old content"}},
     [](Dos& dos, const fs::path&) {
       std::vector<std::string> said{
           Said(dos, dos.Open("X:\\LIBS\\MATHX.BAS", DosAccess::kWriteOnly))};
       for (const char* name : {"X:\\LIBS\\MATHX.BAS", "X:\\LIBS\\OLD.BAS"}) {
         const DosAnswer created = dos.Create(name);
         said.push_back(Said(dos, created));
         dos.Close(created.value);
       }
       return said;
     },
     {"#2/2", "ok", "ok"},
     {{"LIBS/MATHX.BAS", ""}, {"LIBS/MathX.basic", "other"}, {"LIBS/old.bas", ""}}},
    {"an open for output keeps the file; a zero-length write cuts it at the position",
     {{"data.txt", "0123456789"}},
     [](Dos& dos, const fs::path& root) {
       DosAnswer opened = dos.Open("X:\\DATA.TXT", DosAccess::kWriteOnly);
       std::vector<std::string> said{Said(dos, opened), Said(dos, dos.Close(opened.value)),
                                     support::Read(root / "data.txt")};
       opened = dos.Open("X:\\DATA.TXT", DosAccess::kWriteOnly);
       said.push_back(Written(dos, opened.value, "abc"));
       said.push_back(Written(dos, opened.value, ""));
       said.push_back(std::to_string(dos.GetDeviceInformation(opened.value).value));
       said.push_back(Said(dos, dos.Close(opened.value)));
       return said;
     },
     {"ok", "ok", "0123456789", "3", "0", "0", "ok"},
     {{"data.txt", "abc"}}},
    {"a file's bytes go as they are; the move to its end gives its length; a cut after the open "
     "empties it",
     {},
     [](Dos& dos, const fs::path&) {
       const std::string bytes = "line\r\n\x82\x1a";
       const DosAnswer created = dos.Create("X:\\OUT.TXT");
       std::vector<std::string> said{Written(dos, created.value, bytes),
                                     Said(dos, dos.Close(created.value)),
                                     ContentOf(dos, "X:\\OUT.TXT") == bytes ? "same" : "changed"};
       const DosAnswer appending = dos.Open("X:\\OUT.TXT", DosAccess::kWriteOnly);
       said.push_back(std::to_string(dos.SeekToEnd(appending.value).value));
       dos.Close(appending.value);
       const DosAnswer cutting = dos.Open("X:\\OUT.TXT", DosAccess::kWriteOnly);
       said.push_back(Written(dos, cutting.value, ""));
       said.push_back(Said(dos, dos.Close(cutting.value)));
       said.push_back(Said(dos, dos.Close(cutting.value)));
       return said;
     },
     {"8", "ok", "same", "8", "0", "ok", "#6/6"},
     {{"OUT.TXT", ""}}},
    {"NUL is the null device in any directory, with any extension, and nothing is made",
     {},
     [](Dos& dos, const fs::path& root) {
       std::vector<std::string> said;
       for (const char* name : {"X:\\NUL", "X:\\NOSUCH\\NUL.TXT"}) {
         const DosAnswer opened = dos.Open(name, DosAccess::kWriteOnly);
         said.push_back(std::to_string(dos.GetDeviceInformation(opened.value).value));
         said.push_back(
             Said(dos, dos.SetDeviceInformation(opened.value, kDeviceCharacter | kDeviceRawMode)));
         said.push_back(Written(dos, opened.value, "gone"));
         said.push_back(Written(dos, opened.value, ""));
         said.push_back(Said(dos, dos.Close(opened.value)));
       }
       const DosAnswer created = dos.Create("X:\\MISSING\\NUL.BAS");
       said.push_back(std::to_string(dos.GetDeviceInformation(created.value).value));
       said.push_back(Written(dos, created.value, "ab"));
       said.push_back(Said(dos, dos.Close(created.value)));
       said.push_back(fs::is_empty(root) ? "nothing made" : "made");
       return said;
     },
     {"128", "ok", "4", "0", "ok", "128", "ok", "4", "0", "ok", "128", "2", "ok", "nothing made"}},
    {"drives are their directories; C: is current, at its root; a variable naming a file is no "
     "drive, and a name on no drive is no path",
     {{"file", ""}},
     [](Dos& dos, const fs::path& root) {
       std::string directory = "unset";
       std::vector<std::string> said{Said(dos, dos.FreeSpace(24)),
                                     std::to_string(dos.CurrentDrive()),
                                     Said(dos, dos.CurrentDirectory(3, directory)),
                                     directory,
                                     Said(dos, dos.CurrentDirectory(0, directory)),
                                     directory,
                                     Said(dos, dos.FreeSpace(17)),
                                     ContentOf(dos, "Q:\\FILE")};
       const support::DriveVariable file('N', root / "file");
       said.push_back(Said(dos, dos.FreeSpace(14)));
       directory = "unset";
       said.push_back(Said(dos, dos.CurrentDirectory(14, directory)));
       said.push_back(directory);
       return said;
     },
     {"ok", "2", "ok", "", "ok", "", "#15/15", "#3/3", "#15/15", "#15/15", "unset"}},
    {"handles are DOS's, the lowest free one from 5 on, and a closed one is invalid",
     {{"a.txt", "a"}},
     [](Dos& dos, const fs::path&) {
       const DosAnswer first = dos.Open("X:\\A.TXT", DosAccess::kReadOnly);
       const DosAnswer second = dos.Open("SCRN:", DosAccess::kWriteOnly);
       std::vector<std::string> said{std::to_string(first.value),
                                     std::to_string(second.value),
                                     Said(dos, dos.Close(first.value)),
                                     Said(dos, dos.Close(first.value)),
                                     Said(dos, dos.Read(first.value, {})),
                                     Said(dos, dos.SetDeviceInformation(first.value, 0))};
       const DosAnswer third = dos.Open("CONS:", DosAccess::kWriteOnly);
       said.push_back(std::to_string(third.value));
       said.push_back(Said(dos, dos.Close(third.value)));
       said.push_back(Said(dos, dos.Close(second.value)));
       return said;
     },
     {"5", "6", "ok", "#6/6", "#6/6", "#6/6", "5", "ok", "ok"}},
};

void Put(const fs::path& root, const Entry& entry) {
  const fs::path path = (root / entry.path).make_preferred();
  if (!entry.content) {
    fs::create_directories(path);
    return;
  }
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << *entry.content;
  // No write permission at all is the read-only attribute on Windows.
  if (entry.readOnly) {
    fs::permissions(path, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
  }
}

TEST(DosRules, EachRuleHoldsOnThisHost) {
  for (const Case& rule : kCases) {
    SCOPED_TRACE(rule.rule);
    const support::TestDirectory drive("kavronel-rules");
    const support::DriveVariable driveX('X', drive.path());
    const support::DriveVariable driveC('C', drive.path());
    for (const Entry& entry : rule.before) Put(drive.path(), entry);
    {
      HostFiles host;
      DosFiles dos(host);
      EXPECT_EQ(rule.calls(dos, drive.path()), rule.said);
    }
    for (const Entry& entry : rule.after) {
      EXPECT_EQ(support::Read((drive.path() / entry.path).make_preferred()), entry.content)
          << entry.path;
    }
    // The test directory goes at the end, read-only files too.
    for (const auto& entry : fs::recursive_directory_iterator(drive.path())) {
      fs::permissions(entry.path(), fs::perms::owner_write, fs::perm_options::add);
    }
  }
}

}  // namespace
}  // namespace kavronel::platform
