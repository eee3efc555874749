// The Windows file services against real files under Wine: a temporary directory stands for
// drive X:, as KAVRONEL_DRIVE_X names it.

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/dos_files.h"
#include "platform/host_files.h"
#include "platform/windows/key_prompt.h"

namespace kavronel::platform {
namespace {

namespace fs = std::filesystem;

class DriveX : public ::testing::Test {
 protected:
  void SetUp() override {
    // A "\\?\" path, so that the test's own calls meet no Windows device name either.
    root_ = L"\\\\?\\" + (fs::absolute(fs::temp_directory_path()) /
                          ("kavronel-" + std::to_string(GetCurrentProcessId()) + "-" +
                           ::testing::UnitTest::GetInstance()->current_test_info()->name()))
                             .wstring();
    fs::remove_all(root_);
    fs::create_directories(root_);
    SetEnvironmentVariableW(L"KAVRONEL_DRIVE_X", root_.c_str());
    SetEnvironmentVariableW(L"KAVRONEL_DRIVE_C", root_.c_str());
  }
  void TearDown() override {
    SetEnvironmentVariableW(L"KAVRONEL_DRIVE_X", nullptr);
    SetEnvironmentVariableW(L"KAVRONEL_DRIVE_C", nullptr);
    for (const auto& entry : fs::recursive_directory_iterator(root_)) {
      SetFileAttributesW(entry.path().c_str(), FILE_ATTRIBUTE_NORMAL);
    }
    fs::remove_all(root_);
  }
  // "\\?\" paths take no '/'.
  fs::path Path(const fs::path& relative) const { return (root_ / relative).make_preferred(); }
  void Put(const fs::path& relative, const std::string& content) const {
    fs::create_directories(Path(relative).parent_path());
    std::ofstream(Path(relative), std::ios::binary) << content;
  }
  std::string Get(const fs::path& relative) const {
    std::ifstream in(Path(relative), std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
  }
  std::string ReadAll(std::uint16_t handle) {
    std::string content;
    std::uint8_t buffer[64];
    for (;;) {
      const DosAnswer read = dos_.Read(handle, buffer);
      if (!read.ok() || read.value == 0) return content;
      content.append(reinterpret_cast<const char*>(buffer), read.value);
    }
  }
  void ExpectFailure(DosAnswer answer, std::uint16_t code, std::uint16_t extended) {
    EXPECT_EQ(answer.status, DosStatus::kFailed);
    EXPECT_EQ(answer.value, code);
    EXPECT_EQ(dos_.ExtendedError(), extended);
  }

  fs::path root_;
  HostFiles host_;
  DosFiles<HostFiles> dos_{host_};
};

TEST_F(DriveX, ComponentsMatchThroughTheirCut) {
  Put("Temp/Temp.exp", "listing");
  Put("Program Files/Readme.text", "long");
  Put("Program Files/README.TEXTFILE", "first in byte order");
  Put(L"Caf\u00e9/x", "oem");
  Put(L"\u4e2d\u6587.TXT", "no DOS spelling");
  const auto Read = [&](std::string_view name) -> std::string {
    const DosAnswer opened = dos_.Open(name, DosAccess::kReadOnly);
    if (!opened.ok()) return "error " + std::to_string(opened.value);
    std::string content = ReadAll(opened.value);
    dos_.Close(opened.value);
    return content;
  };
  EXPECT_EQ(Read("X:\\TEMP\\TEMP.EXP"), "listing");
  EXPECT_EQ(Read("X:\\PROGRAM .FIL\\README.TEX"), "first in byte order");
  Put("Program Files/README.TEX", "exact");
  EXPECT_EQ(Read("X:\\PROGRAM .FIL\\README.TEX"), "exact");
  EXPECT_EQ(Read("X:\\CAF\x82\\X"), "oem");
  EXPECT_EQ(Read("X:\\PROGRA~1\\README.TEX"), "error 3");  // Windows' short names count for nothing
  EXPECT_EQ(Read("X:\\TEMP\\MISSING.EXP"), "error 2");
  EXPECT_EQ(Read("X:\\MISSING\\TEMP.EXP"), "error 3");
  EXPECT_EQ(Read("X:\\TEMP\\TEMP.EXP\\X"), "error 3");
}

TEST_F(DriveX, WindowsDeviceNamesAreFilesButNulAndCon) {
  for (const char* name : {"X:\\AUX.BAS", "X:\\PRN", "X:\\COM1.TXT", "X:\\LPT1"}) {
    const DosAnswer created = dos_.Create(name);
    ASSERT_TRUE(created.ok()) << name;
    EXPECT_EQ(dos_.GetDeviceInformation(created.value).value, 0) << name;
    dos_.Write(created.value, std::span(reinterpret_cast<const std::uint8_t*>("ab"), 2));
    dos_.Close(created.value);
  }
  EXPECT_EQ(Get("AUX.BAS"), "ab");
  EXPECT_EQ(Get("LPT1"), "ab");
  const DosAnswer nul = dos_.Create("X:\\MISSING\\NUL.BAS");
  ASSERT_TRUE(nul.ok());
  EXPECT_EQ(dos_.GetDeviceInformation(nul.value).value, kDeviceCharacter);
  EXPECT_EQ(dos_.Write(nul.value, std::span(reinterpret_cast<const std::uint8_t*>("ab"), 2)).value,
            2);
  dos_.Close(nul.value);
  EXPECT_FALSE(fs::exists(Path("NUL.BAS")));
}

TEST_F(DriveX, AnExistingFileIsWrittenOnlyUnderItsOwnName) {
  Put("LIBS/MathX.basic", "other");
  Put("LIBS/old.bas", "old content");
  ExpectFailure(dos_.Open("X:\\LIBS\\MATHX.BAS", DosAccess::kWriteOnly), 2, 2);
  const DosAnswer created = dos_.Create("X:\\LIBS\\MATHX.BAS");
  ASSERT_TRUE(created.ok());
  dos_.Close(created.value);
  EXPECT_TRUE(fs::exists(Path("LIBS/MATHX.BAS")));
  EXPECT_EQ(Get("LIBS/MathX.basic"), "other");
  // The own name in another case is overwritten in place.
  const DosAnswer old = dos_.Create("X:\\LIBS\\OLD.BAS");
  ASSERT_TRUE(old.ok());
  dos_.Close(old.value);
  EXPECT_EQ(Get("LIBS/old.bas"), "");
}

TEST_F(DriveX, ReadOnlyAttributeRefusesOutput) {
  Put("LIBS/MATHX.BAS", "kept");
  SetFileAttributesW(Path("LIBS/MATHX.BAS").c_str(), FILE_ATTRIBUTE_READONLY);
  ExpectFailure(dos_.Open("X:\\LIBS\\MATHX.BAS", DosAccess::kWriteOnly), 5, 5);
  ExpectFailure(dos_.Create("X:\\LIBS\\MATHX.BAS"), 5, 5);
  EXPECT_EQ(Get("LIBS/MATHX.BAS"), "kept");
  const DosAnswer read = dos_.Open("X:\\LIBS\\MATHX.BAS", DosAccess::kReadOnly);
  ASSERT_TRUE(read.ok());
  dos_.Close(read.value);
}

TEST_F(DriveX, DirectoryIsNoFile) {
  fs::create_directories(Path("LIBS/MATHX.BAS"));
  ExpectFailure(dos_.Open("X:\\LIBS\\MATHX.BAS", DosAccess::kReadOnly), 5, 5);
  ExpectFailure(dos_.Create("X:\\LIBS\\MATHX.BAS"), 5, 5);
}

TEST_F(DriveX, FileHeldWithoutSharingIsASharingViolation) {
  Put("Temp/Temp.exp", "held");
  HANDLE held = CreateFileW(Path("Temp/Temp.exp").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  ExpectFailure(dos_.Open("X:\\TEMP\\TEMP.EXP", DosAccess::kReadOnly), 5, 32);
  CloseHandle(held);
}

TEST_F(DriveX, WritesAppendsAndCuts) {
  const DosAnswer created = dos_.Create("X:\\OUT.TXT");
  ASSERT_TRUE(created.ok());
  const std::string bytes = "line\r\n\x82\x1a";
  EXPECT_EQ(dos_.Write(created.value,
                       std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()))
                .value,
            bytes.size());
  dos_.Close(created.value);
  EXPECT_EQ(Get("OUT.TXT"), bytes);
  const DosAnswer appending = dos_.Open("X:\\OUT.TXT", DosAccess::kWriteOnly);
  ASSERT_TRUE(appending.ok());
  EXPECT_EQ(dos_.SeekToEnd(appending.value).value, bytes.size());
  dos_.Close(appending.value);
  const DosAnswer cutting = dos_.Open("X:\\OUT.TXT", DosAccess::kWriteOnly);
  ASSERT_TRUE(cutting.ok());
  EXPECT_TRUE(dos_.Write(cutting.value, {}).ok());
  dos_.Close(cutting.value);
  EXPECT_EQ(Get("OUT.TXT"), "");
  EXPECT_EQ(dos_.Close(cutting.value).value, kDosInvalidHandle);
}

TEST_F(DriveX, DrivesAndTheCurrentDirectory) {
  EXPECT_TRUE(dos_.FreeSpace(24).ok());  // X:
  EXPECT_EQ(dos_.CurrentDrive(), 2);     // C:, as KAVRONEL_DRIVE_C is set
  std::string directory = "unset";
  EXPECT_TRUE(dos_.CurrentDirectory(3, directory).ok());
  EXPECT_EQ(directory, "");
  // Wine's prefix has no drive Q:; a variable naming a file is no drive either.
  ExpectFailure(dos_.FreeSpace(17), kDosInvalidDrive, kDosInvalidDrive);
  Put("file", "");
  SetEnvironmentVariableW(L"KAVRONEL_DRIVE_Q", Path("file").c_str());
  ExpectFailure(dos_.FreeSpace(17), kDosInvalidDrive, kDosInvalidDrive);
  SetEnvironmentVariableW(L"KAVRONEL_DRIVE_Q", nullptr);
}

TEST(KeyPrompt, AnyKeyButALoneModifier) {
  EXPECT_TRUE(IsPromptKey(true, 'X'));
  EXPECT_TRUE(IsPromptKey(true, 'C'));        // Ctrl-C, with processed input off
  EXPECT_TRUE(IsPromptKey(true, VK_CANCEL));  // Ctrl-Break
  EXPECT_TRUE(IsPromptKey(true, VK_RETURN));
  EXPECT_FALSE(IsPromptKey(false, 'X'));
  for (int modifier : {VK_SHIFT, VK_CONTROL, VK_MENU, VK_CAPITAL, VK_NUMLOCK, VK_SCROLL, VK_LWIN}) {
    EXPECT_FALSE(IsPromptKey(true, static_cast<unsigned short>(modifier))) << modifier;
  }
  const DWORD found = ENABLE_PROCESSED_INPUT | ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT |
                      ENABLE_MOUSE_INPUT | ENABLE_QUICK_EDIT_MODE | ENABLE_EXTENDED_FLAGS;
  EXPECT_EQ(KeyPromptMode(found),
            ENABLE_MOUSE_INPUT | ENABLE_QUICK_EDIT_MODE | ENABLE_EXTENDED_FLAGS);
}

}  // namespace
}  // namespace kavronel::platform
