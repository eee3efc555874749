// The drive map's rules over a host that answers from a table: which directory each drive stands
// for, why one is invalid, and which drive and directories are current.
#include "platform/dos/drive_map.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kavronel::platform {
namespace {

HostPath Host(std::string_view ascii) { return HostPath(ascii.begin(), ascii.end()); }

// A host whose variables, directories and kept current directories a test sets.
struct TableDrives {
  std::map<std::string, HostPath> environment;
  std::map<HostPath, PathKind> kinds;          // a path not listed does not exist
  std::optional<UnmappedDrive> unmapped;       // what every unset letter stands for
  std::map<std::uint8_t, KeptDirectory> kept;  // 0: the process's own

  std::optional<HostPath> Environment(const std::string& name) {
    const auto found = environment.find(name);
    if (found == environment.end()) return std::nullopt;
    return found->second;
  }
  std::optional<UnmappedDrive> UnmappedRoot(std::uint8_t /*drive*/) { return unmapped; }
  std::optional<HostPath> CallableRoot(const HostPath& path) { return path; }
  PathKind KindAt(const HostPath& root) {
    const auto found = kinds.find(root);
    return found == kinds.end() ? PathKind::kMissing : found->second;
  }
  std::string ShownPath(const HostPath& path) { return std::string(path.begin(), path.end()); }
  std::optional<KeptDirectory> CurrentDirectory(std::uint8_t drive) {
    const auto found = kept.find(drive);
    if (found == kept.end()) return std::nullopt;
    return found->second;
  }
};

constexpr std::uint8_t kDriveD = 4;
constexpr std::uint8_t kDriveE = 5;

TEST(DriveMap, AVariableNamesTheRootAndSaysWhyItIsNone) {
  TableDrives host;
  host.environment = {{"KAVRONEL_DRIVE_C", Host("/c")},
                      {"KAVRONEL_DRIVE_D", Host("/d")},
                      {"KAVRONEL_DRIVE_E", Host("/file")},
                      {"KAVRONEL_DRIVE_F", Host("/far")},
                      {"KAVRONEL_DRIVE_G", Host("")}};
  host.kinds = {{Host("/c"), PathKind::kDirectory},
                {Host("/file"), PathKind::kOther},
                {Host("/far"), PathKind::kUnreachable}};
  DriveMap drives(host);
  EXPECT_EQ(drives.Root(kDriveC), Host("/c"));
  const std::pair<char, const char*> invalid[] = {
      {'D', "KAVRONEL_DRIVE_D is /d, which does not exist"},
      {'E', "KAVRONEL_DRIVE_E is /file, which is no directory"},
      {'F', "KAVRONEL_DRIVE_F is /far, which cannot be reached"},
      // An empty value is no value, and this host has no drive of its own for the letter.
      {'G', "KAVRONEL_DRIVE_G is not set and there is no drive G:"},
  };
  for (const auto& [letter, why] : invalid) {
    const auto drive = static_cast<std::uint8_t>(letter - 'A' + 1);
    EXPECT_EQ(drives.Root(drive), std::nullopt) << letter;
    EXPECT_EQ(drives.WhyNoDrive(drive), why);
  }
  for (const std::uint8_t outside : {std::uint8_t{0}, std::uint8_t{27}}) {
    EXPECT_EQ(drives.Root(outside), std::nullopt);
    EXPECT_EQ(drives.WhyNoDrive(outside), "");
  }
}

TEST(DriveMap, AnUnsetLetterIsWhatTheHostMakesOfIt) {
  TableDrives host;
  host.unmapped = UnmappedDrive{Host("."), true};
  DriveMap drives(host);
  EXPECT_EQ(drives.WhyNoDrive(kDriveC),
            "KAVRONEL_DRIVE_C is not set, and the current directory does not exist");
  host.kinds[Host(".")] = PathKind::kDirectory;
  EXPECT_EQ(drives.Root(kDriveC), Host("."));
}

struct CurrentCase {
  const char* name;
  bool driveCMapped;
  bool driveDMapped;
  std::map<std::uint8_t, KeptDirectory> kept;
  std::uint8_t currentDrive;  // 0 = A:
  std::string directoryOfD;
  std::string directoryOfE;
};

TEST(DriveMap, CurrentDriveAndDirectoriesAreTheHostsOnlyWithDriveCUnset) {
  const KeptDirectory work{'d', {"work", "Program Files", "a+b"}};
  const KeptDirectory other{'E', {"x"}};
  const CurrentCase cases[] = {
      // A host without drives of its own (POSIX): C: at every root, whatever is set.
      {"NoDrivesKept", false, false, {}, 2, "", ""},
      {"NoDrivesKeptCMapped", true, false, {}, 2, "", ""},
      // The host's own drive and directories, each name in its DOS form, a name that DOS
      // cannot spell kept as it is.
      {"KeptDrives",
       false,
       false,
       {{0, work}, {4, work}, {5, other}},
       3,
       "WORK\\PROGRAM .FIL\\a+b",
       "X"},
      // With C: mapped, as tests and scripts map it, every drive stays at its root.
      {"KeptDrivesCMapped", true, false, {{0, work}, {4, work}, {5, other}}, 2, "", ""},
      // A drive of its own variable is at its root; the others keep the host's directories.
      {"KeptDrivesDMapped", false, true, {{0, work}, {4, work}, {5, other}}, 3, "", "X"},
      // A current directory on no drive (a network path): C: stands in.
      {"CurrentOnNoDrive", false, false, {{4, work}}, 2, "WORK\\PROGRAM .FIL\\a+b", ""},
      {"CurrentOnNoLetter", false, false, {{0, KeptDirectory{'1', {}}}}, 2, "", ""},
  };
  for (const CurrentCase& c : cases) {
    SCOPED_TRACE(c.name);
    TableDrives host;
    if (c.driveCMapped) host.environment["KAVRONEL_DRIVE_C"] = Host("/c");
    if (c.driveDMapped) host.environment["KAVRONEL_DRIVE_D"] = Host("/d");
    host.kept = c.kept;
    DriveMap drives(host);
    EXPECT_EQ(drives.CurrentDrive(), c.currentDrive);
    EXPECT_EQ(drives.CurrentDirectory(kDriveD), c.directoryOfD);
    EXPECT_EQ(drives.CurrentDirectory(kDriveE), c.directoryOfE);
    EXPECT_EQ(drives.CurrentDirectory(0), "");
  }
}

}  // namespace
}  // namespace kavronel::platform
