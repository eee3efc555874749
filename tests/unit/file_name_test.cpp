#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fake_dos.h"
#include "textio/run_time_error.h"
#include "textio/text_files.h"

namespace kavronel::textio {
namespace {

using platform::DosAnswer;
using Call = support::FakeDos::Call;

// The full name, or "#n" for run-time error n.
std::string Outcome(support::FakeDos& dos, std::string_view name) {
  // Only RunTimeError becomes text; another exception escapes and fails the test.
  try {
    return NormaliseFileName(dos, name).fullName;
  } catch (const RunTimeError& error) {
    return "#" + std::to_string(error.number);
  }
}

struct NameCase {
  // The directory of drive C, written without drive or leading backslash; empty means the root.
  std::string currentDirectory;
  std::string name;
  std::string outcome;
};

TEST(NormaliseFileName, BuildsFullUpperCaseEightThreeNames) {
  const std::string longest = "C:\\" + [] {
    std::string s;
    for (int i = 0; i < 14; ++i) s += "ABCDEFGH\\";
    return s;
  }();
  ASSERT_EQ(longest.size(), 129u);
  const NameCase cases[] = {
      {"", "c:\\Temp\\Temp.EXP", "C:\\TEMP\\TEMP.EXP"},
      {"", "C:\\Program Files\\vb", "C:\\PROGRAM .FIL\\VB"},
      {"", "C:\\TEMP\\LONGFILENAME.TXT", "#64"},
      {"", "C:\\TEMP\\ABCDEFGHIJ", "C:\\TEMP\\ABCDEFGH.IJ"},
      {"", "C:\\TEMP\\A.TEXT", "C:\\TEMP\\A.TEX"},
      {"", "C:\\A.B.C", "#64"},
      {"", "C:/Temp/x", "C:/TEMP/X"},
      {"", "C:\\a b\\\xe9", "C:\\A B\\\xe9"},
      // Drives and relative names.
      {"", "x.txt", "C:\\X.TXT"},
      {"TEMP", "x.txt", "C:\\TEMP\\X.TXT"},
      {"TEMP", "c:x", "C:\\TEMP\\X"},
      {"TEMP", "c:", "C:\\TEMP\\"},
      {"TEMP", "\\x", "C:\\X"},
      {"", "d:\\x", "D:\\X"},
      {"", "e:\\x", "#68"},
      {"", "@:x", "#68"},
      // Dot components.
      {"", "C:\\A\\.\\B", "C:\\A\\B"},
      {"", "C:\\A\\B\\..\\C", "C:\\A\\C"},
      {"", "C:\\A\\.", "C:\\A\\"},
      {"", "C:\\A\\..", "C:\\"},
      {"TEMP", "..\\x", "C:\\X"},
      {"TEMP", "..\\..\\x", "#64"},
      {"", "..", "#64"},
      {"", "C:\\..\\x", "#64"},
      {"", "C:\\...", "#64"},
      {"", "C:\\.A", "#64"},
      {"", "C:\\..A\\x", "#64"},
      // Wildcards only matter in the last component.
      {"", "C:\\*.TXT", "#64"},
      {"", "C:\\A?", "#64"},
      {"", "C:\\DIR*\\X", "C:\\DIR*\\X"},
      // The 129-character bound; dropped extension characters do not count.
      {"", longest, longest},
      {"", longest + "X", "#64"},
      {"", longest.substr(0, 126) + "A.TXTXXXXXX", "#64"},
      {"", longest.substr(0, 122) + "A.TXTXXXXXX", longest.substr(0, 122) + "A.TXT"},
      // Named devices.
      {"", "", "#52"},
      {"", "scrn:", "SCRN:"},
      {"", "KYBD:anything", "KYBD:"},
      {"", "Cons:", "CONS:"},
      {"", "PIPE:", "#80"},
      {"", "pipe:x", "#80"},
      {"", "COM1:", "#68"},
      {"", "com2:", "#68"},
      {"", "LPT1:", "#68"},
      {"", "LPT3:", "#68"},
      {"", "LPT4:", "#64"},
      {"", "SCRN", "C:\\SCRN"},
  };
  for (const auto& c : cases) {
    support::FakeDos dos;
    dos.memory().AddDrive(4);
    dos.memory().SetCurrentDirectory(3, c.currentDirectory);
    EXPECT_EQ(Outcome(dos, c.name), c.outcome) << c.name;
  }
}

TEST(NormaliseFileName, EveryForbiddenCharacterIsABadName) {
  support::FakeDos dos;
  for (char forbidden : std::string("\"+,:;<=>[]|\x01\x1f\t")) {
    // The code is printed as a number because some of these characters are unprintable.
    EXPECT_EQ(Outcome(dos, std::string("C:\\A") + forbidden + "B"), "#64") << int(forbidden);
  }
}

// Noting faults changes no outcome: the same full name or error, and for a bad name every rule
// it breaks, each once in the order met, with the characters no DOS name holds.
TEST(NormaliseFileName, NotesEveryRuleABadNameBreaks) {
  using platform::NameRule;
  struct FaultCase {
    std::string name;
    std::vector<NameRule> rules;
    std::string characters;
  };
  const FaultCase cases[] = {
      {"C:\\TEMP\\TEMP.EXP", {}, ""},
      {"C:\\LONGDIRECTORY\\A.TEXT", {}, ""},
      {"C:\\TEMP\\LONGFILENAME.TXT", {NameRule::kLongBase}, ""},
      {"C:\\A.B.C", {NameRule::kSecondDot}, ""},
      {"LIBSTDC++-6.BAS", {NameRule::kCharacter, NameRule::kLongBase}, "+"},
      {"C:\\A|B[C]\\D|E", {NameRule::kCharacter}, "|[]"},
      {"C:\\.A\\..\\..\\x*",
       {NameRule::kLeadingDot, NameRule::kAboveRoot, NameRule::kWildcard},
       ""},
      {"C:\\..A\\x\t", {NameRule::kLeadingDot, NameRule::kCharacter}, "\t"},
      {"C:\\" + std::string(130, 'A'), {}, ""},
      {"C:" +
           [] {
             std::string s;
             for (int i = 0; i < 15; ++i) s += "\\ABCDEFGH";
             return s;
           }(),
       {NameRule::kLength},
       ""},
  };
  for (const FaultCase& c : cases) {
    support::FakeDos dos;
    const std::string plain = Outcome(dos, c.name);
    NameFaults faults;
    std::string noted;
    try {
      noted = NormaliseFileName(dos, c.name, &faults).fullName;
    } catch (const RunTimeError& error) {
      noted = "#" + std::to_string(error.number);
    }
    EXPECT_EQ(noted, plain) << c.name;
    EXPECT_EQ(plain == "#64", !c.rules.empty()) << c.name;
    EXPECT_EQ(faults.rules, c.rules) << c.name;
    EXPECT_EQ(faults.characters, c.characters) << c.name;
  }
}

TEST(NormaliseFileName, NamedDevicesKeepTheirKindAndAskNothingOfDos) {
  support::FakeDos dos;
  EXPECT_EQ(NormaliseFileName(dos, "kybd:").device, DeviceKind::kKeyboard);
  EXPECT_EQ(NormaliseFileName(dos, "SCRN:").device, DeviceKind::kScreen);
  EXPECT_EQ(NormaliseFileName(dos, "CONS:").device, DeviceKind::kConsole);
  EXPECT_EQ(NormaliseFileName(dos, "C:\\X").device, DeviceKind::kDiskFile);
  // The single entry comes from C:\X: the three devices before it left no trace, and a name with
  // drive and root needs neither the current drive nor the directory.
  EXPECT_EQ(dos.Log(), std::vector{Call::kFreeSpace});
}

TEST(NormaliseFileName, DriveAndDirectoryFailuresAreDeviceUnavailable) {
  support::FakeDos failing_directory;
  failing_directory.FailCall({Call::kCurrentDirectory, 1}, DosAnswer::Failed(15));
  EXPECT_EQ(Outcome(failing_directory, "x"), "#68");
  // The drive must be known and pass its free-space test before its directory is asked for.
  EXPECT_EQ(failing_directory.Log(),
            (std::vector{Call::kCurrentDrive, Call::kFreeSpace, Call::kCurrentDirectory}));

  support::FakeDos no_medium;  // the free-space test meets a drive without a medium
  // A critical error keeps its own number, 71, where the plain failure above becomes 68.
  no_medium.FailCall({Call::kFreeSpace, 1}, DosAnswer::Critical(platform::kCriticalNotReady, true));
  EXPECT_EQ(Outcome(no_medium, "c:\\x"), "#71");
}

}  // namespace
}  // namespace kavronel::textio
