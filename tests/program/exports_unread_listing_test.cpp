// kavronel-exports' note on a listing written with -o under kavronel's listing name that kavronel
// would not read: on Linux, and under Wine where drive C: with KAVRONEL_DRIVE_C unset is the
// drive C: of a prefix of the test's own, so that "from C:\" is the folder kavronel's C:\Temp is
// in, as on a real machine. Each run starts with an older listing where kavronel reads it (the trap
// the note is for) and an empty Temp folder in the other folder, work.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "support/pe_image.h"
#include "support/run_program.h"
#include "support/temp_drive.h"
#include "support/windows_run.h"

namespace kavronel::support {
namespace {

namespace fs = std::filesystem;

constexpr const char* kNote = ": not the listing kavronel reads from here: ";
constexpr const char* kOldListing = "older listing\r\n";

// The process's current directory until the end of the scope; children start there.
class InFolder {
 public:
  explicit InFolder(const fs::path& folder) : before_(fs::current_path()) {
    fs::current_path(folder);
  }
  ~InFolder() { fs::current_path(before_); }
  InFolder(const InFolder&) = delete;
  InFolder& operator=(const InFolder&) = delete;

 private:
  fs::path before_;
};

// KAVRONEL_DRIVE_C set to the drive's folder or unset, and the run from the drive's folder (C:\)
// or from work below it.
struct Condition {
  bool driveCSet;
  bool fromRoot;
};
constexpr std::array<Condition, 4> kConditions{
    {{true, true}, {true, false}, {false, true}, {false, false}}};

// What a run's standard error says, one character per condition in kConditions' order: '-' no
// note, 'A' kavronel reads another file, 'N' kavronel finds no file.
struct NoteCase {
  const char* name;
  std::optional<std::string> target;  // -o as typed, "/..." under the drive's folder; none: stdout
  std::string onLinux;
  std::string underWine;
};

const NoteCase kCases[] = {
    // --help's example: right where the current folder is drive C:'s, so on Windows only from C:\.
    {"TheHelpExample", "Temp/Temp.EXP", "-A--", "-A-A"},
    // A name of another case: on Linux kavronel's C:\TEMP\TEMP.EXP takes the first in byte order of
    // the two files (the older Temp.EXP); on Windows both names are one file.
    {"AnotherCase", "Temp/temp.exp", "AAA-", "-A-A"},
    // The full path of kavronel's file: only a drive C: elsewhere (Linux's current folder) misses
    // it, and there finds no Temp folder.
    {"TheFullPath", "/Temp/Temp.EXP", "---N", "----"},
    {"OutsideTemp", "Temp.EXP", "AAAN", "AAAA"},
    {"AnotherName", "Temp/Listing.EXP", "----", "----"},
    {"StandardOutput", std::nullopt, "----", "----"},
};

void Write(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// One run of a row on a host with drive as its drive C: folder; the note found in standard error.
char RunOn(const NoteCase& c, bool wine, const fs::path& drive, const Condition& condition) {
  fs::remove_all(drive / "Temp");
  fs::remove_all(drive / "work");
  fs::create_directories(drive / "Temp");
  fs::create_directories(drive / "work" / "Temp");
  Write(drive / "Temp" / "Temp.EXP", kOldListing);
  const PeImage image = MakePeImage(SmallExports());
  Write(drive / "mathx.dll", std::string(image.bytes.begin(), image.bytes.end()));
  auto spelt = [wine](const fs::path& path) {
    return wine ? WindowsPathOf(path.string()) : path.string();
  };

  std::vector<std::string> arguments{"--as", "MATHX.DLL"};
  if (c.target) {
    arguments.push_back("-o");
    arguments.push_back(c.target->starts_with("/") ? spelt(drive.string() + *c.target) : *c.target);
  }
  arguments.push_back(spelt(drive / "mathx.dll"));
  const ScopedVariable driveC("KAVRONEL_DRIVE_C",
                              condition.driveCSet ? std::optional(spelt(drive)) : std::nullopt);
  const InFolder folder(condition.fromRoot ? drive : drive / "work");
  ProgramRun run;
  if (wine) {
    const std::vector<std::string> command = *WineCommand("kavronel-exports.exe");
    arguments.insert(arguments.begin(), command[1]);
    run = RunProgram(command[0], arguments);
  } else {
    run = RunProgram(KAVRONEL_EXPORTS_BINARY, arguments);
  }
  EXPECT_EQ(run.exitStatus, 0) << run.errors;
  EXPECT_EQ(run.output.starts_with("Export table\r\n"), !c.target);
  const std::size_t note = run.errors.find(kNote);
  if (note == std::string::npos) return '-';
  // One line, naming -o as typed and then kavronel's file.
  const std::string line = run.errors.substr(0, run.errors.find('\n', note));
  EXPECT_EQ(run.errors.find(kNote, note + 1), std::string::npos) << run.errors;
  EXPECT_NE(line.rfind(*c.target + kNote), std::string::npos) << line;
  EXPECT_NE(line.find("c:\\Temp\\Temp.EXP", note), std::string::npos) << line;
  return line.find("it finds no file", note) != std::string::npos ? 'N' : 'A';
}

std::string NotesOf(const NoteCase& c, bool wine, const fs::path& drive) {
  std::string notes;
  for (const Condition& condition : kConditions) notes += RunOn(c, wine, drive, condition);
  return notes;
}

TEST(ExportsUnreadListing, OnLinux) {
  for (const NoteCase& c : kCases) {
    SCOPED_TRACE(c.name);
    const TempDrive drive('D');
    EXPECT_EQ(NotesOf(c, false, drive.Root()), c.onLinux);
  }
}

TEST(ExportsUnreadListing, SaysWhyKavronelHasNoDriveC) {
  const TempDrive drive('D');
  const PeImage image = MakePeImage(SmallExports());
  drive.Put("mathx.dll", std::string(image.bytes.begin(), image.bytes.end()));
  const std::string missing = drive.PathOf("none");
  const ScopedVariable driveC("KAVRONEL_DRIVE_C", missing);
  const ProgramRun run =
      RunProgram(KAVRONEL_EXPORTS_BINARY,
                 {"--as", "MATHX.DLL", "-o", drive.PathOf("Temp.EXP"), drive.PathOf("mathx.dll")});
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_NE(run.errors.find(drive.PathOf("Temp.EXP") + kNote +
                            "it finds no file c:\\Temp\\Temp.EXP (KAVRONEL_DRIVE_C is " + missing +
                            ", which does not exist)\n"),
            std::string::npos)
      << run.errors;
}

// The rows one after another: they share the prefix's drive C:.
TEST(ExportsUnreadListing, UnderWine) {
  const std::optional<std::vector<std::string>> command = WineCommand("kavronel-exports.exe");
  if (!command) GTEST_SKIP() << "no Windows build to run (KAVRONEL_WINDOWS_BUILD)";
  // Its own prefix, for the rows make C:\Temp, which other tests' prefix must not have.
  const std::optional<std::string> prefix = OwnWinePrefix("wine-prefix-unread-listing");
  const ScopedVariable own("KAVRONEL_WINE_PREFIX", prefix);
  RunProgram((*command)[0], {(*command)[1], "--version"});  // the prefix is made by its first run
  const fs::path drive = fs::path(*prefix) / "drive_c";
  for (const NoteCase& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(NotesOf(c, true, drive), c.underWine);
  }
  for (const char* made : {"Temp", "work", "mathx.dll", "Temp.EXP"}) fs::remove_all(drive / made);
}

}  // namespace
}  // namespace kavronel::support
