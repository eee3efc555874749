// The path every wide file call is given, as Windows makes it under Wine.
#include "platform/host/windows/full_path.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

namespace kavronel::platform {
namespace {

TEST(FullPath, EveryPathInTheFormItIsCalledBy) {
  wchar_t current[MAX_PATH];
  ASSERT_NE(GetCurrentDirectoryW(MAX_PATH, current), 0u);
  std::wstring here = current;
  if (!here.ends_with(L'\\')) here += L'\\';
  const std::wstring deep(400, L'd');
  const struct {
    std::wstring given;
    std::wstring called;
  } kCases[] = {
      {L"C:\\Temp\\Temp.EXP", L"\\\\?\\C:\\Temp\\Temp.EXP"},
      {L"C:/Temp/../Temp/./x.exp", L"\\\\?\\C:\\Temp\\x.exp"},
      // A trailing dot and space go, as Windows drops them before any call.
      {L"C:\\Temp\\mathx.dll. ", L"\\\\?\\C:\\Temp\\mathx.dll"},
      {L"x.exp", L"\\\\?\\" + here + L"x.exp"},
      {L"\\\\server\\share\\x.exp", L"\\\\?\\UNC\\server\\share\\x.exp"},
      // No MAX_PATH limit.
      {L"C:\\" + deep + L"\\x.exp", L"\\\\?\\C:\\" + deep + L"\\x.exp"},
      // Devices stay devices; under "\\?\" NUL would be a file.
      {L"NUL", L"\\\\.\\NUL"},
      {L"C:\\Temp\\nul", L"\\\\.\\nul"},
      {L"CON", L"\\\\.\\CON"},
      // Made before, or given so: taken as it is.
      {L"\\\\?\\C:\\Temp\\a..\\x", L"\\\\?\\C:\\Temp\\a..\\x"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.given.begin(), c.given.end()));
    EXPECT_EQ(CallPath(c.given), c.called);
  }
  EXPECT_EQ(CallPath(L""), std::nullopt);
}

TEST(FullPath, ARelativeLinkTargetIsReadFromTheLinksDirectory) {
  EXPECT_EQ(CallPathFrom(L"\\\\?\\C:\\Temp\\links\\", L"..\\x.exp"), L"\\\\?\\C:\\Temp\\x.exp");
  EXPECT_EQ(CallPathFrom(L"\\\\?\\UNC\\server\\share\\a\\", L".\\b\\..\\x.exp"),
            L"\\\\?\\UNC\\server\\share\\a\\x.exp");
}
}  // namespace
}  // namespace kavronel::platform
