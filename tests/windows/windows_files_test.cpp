// The Windows file services against real files under Wine: a temporary directory stands for
// drive X:, as KAVRONEL_DRIVE_X names it.

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/dos/dos_files.h"
#include "platform/host/host_files.h"
#include "platform/host/windows/key_prompt.h"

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

// Components are spelt in the OEM code page, and Windows' own short names count for nothing. (The
// rules every host shares are in tests/host/dos_rules_test.cpp.)
TEST_F(DriveX, ComponentsAreOemBytesAndShortNamesCountForNothing) {
  Put("Program Files/README.TEX", "exact");
  Put(L"Caf\u00e9/x", "oem");
  Put(L"\u4e2d\u6587.TXT", "no DOS spelling");
  const auto Read = [&](std::string_view name) -> std::string {
    const DosAnswer opened = dos_.Open(name, DosAccess::kReadOnly);
    if (!opened.ok()) return "error " + std::to_string(opened.value);
    std::string content = ReadAll(opened.value);
    dos_.Close(opened.value);
    return content;
  };
  EXPECT_EQ(Read("X:\\PROGRAM .FIL\\README.TEX"), "exact");
  EXPECT_EQ(Read("X:\\CAF\x82\\X"), "oem");
  EXPECT_EQ(Read("X:\\PROGRA~1\\README.TEX"), "error 3");
}

TEST_F(DriveX, WindowsDeviceNamesAreFiles) {
  for (const char* name : {"X:\\AUX.BAS", "X:\\PRN", "X:\\COM1.TXT", "X:\\LPT1"}) {
    const DosAnswer created = dos_.Create(name);
    ASSERT_TRUE(created.ok()) << name;
    EXPECT_EQ(dos_.GetDeviceInformation(created.value).value, 0) << name;
    dos_.Write(created.value, std::span(reinterpret_cast<const std::uint8_t*>("ab"), 2));
    dos_.Close(created.value);
  }
  EXPECT_EQ(Get("AUX.BAS"), "ab");
  EXPECT_EQ(Get("LPT1"), "ab");
}

TEST_F(DriveX, FileHeldWithoutSharingIsASharingViolation) {
  Put("Temp/Temp.exp", "held");
  HANDLE held = CreateFileW(Path("Temp/Temp.exp").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  ExpectFailure(dos_.Open("X:\\TEMP\\TEMP.EXP", DosAccess::kReadOnly), 5, 32);
  CloseHandle(held);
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
