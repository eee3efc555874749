// The command line split as a wmain program is given it.
#include "platform/host/windows/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kavronel::platform {
namespace {

TEST(CommandLine, SplitByTheRuntimesRules) {
  using Arguments = std::vector<std::wstring>;
  const struct {
    std::wstring line;
    Arguments arguments;
  } kCases[] = {
      {L"x.exe", {L"x.exe"}},
      {L"\"C:\\Program Files\\x.exe\" /?", {L"C:\\Program Files\\x.exe", L"/?"}},
      // The name keeps its backslashes, even before a quote.
      {L"C:\\x\\\"y z\" a", {L"C:\\x\\y z", L"a"}},
      {L"x \"abc\" d e", {L"x", L"abc", L"d", L"e"}},
      {L"x a\\\\\\b d\"e f\"g h", {L"x", L"a\\\\\\b", L"de fg", L"h"}},
      {L"x a\\\\\\\"b c d", {L"x", L"a\\\"b", L"c", L"d"}},
      {L"x a\\\\\\\\\"b c\" d e", {L"x", L"a\\\\b c", L"d", L"e"}},
      {L"x a\"b\"\" c d", {L"x", L"ab\" c d"}},
      {L"x \"\" \t end\\", {L"x", L"", L"end\\"}},
      {L"x -o \"\u0411\u0438\u0431 \U0001F600\\T.EXP\" \u03a9.dll",
       {L"x", L"-o", L"\u0411\u0438\u0431 \U0001F600\\T.EXP", L"\u03a9.dll"}},
      {L"x   ", {L"x"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.line.begin(), c.line.end()));
    EXPECT_EQ(SplitCommandLine(c.line), c.arguments);
  }
}

}  // namespace
}  // namespace kavronel::platform
