// Arguments as DOS names on Windows: the OEM code page without best fit, and "/?" for help.
#include "platform/host/program_arguments.h"

#include <gtest/gtest.h>

#include <string>

namespace kavronel::platform {
namespace {

TEST(DosNames, ArgumentsInTheOemCodePage) {
  std::string refused;
  EXPECT_EQ(DosNameOf("C:\\LIBS\\MATHX.DLL", refused), "C:\\LIBS\\MATHX.DLL");
  EXPECT_EQ(DosNameOf("CAF\u00c9.DLL", refused), "CAF\x90.DLL");
  EXPECT_EQ(DosNameOf("\u03a9.DLL", refused), "\xEA.DLL");  // code page 437 has omega
  const struct {
    const char* argument;
    const char* refused;
  } kRefused[] = {
      {"\u0416MATH.DLL", "\u0416"},
      {"A\u00c9\u4e2dB.DLL", "\u4e2d"},
      {"X\U0001F600.DLL", "\U0001F600"},  // a surrogate pair, named whole
  };
  for (const auto& c : kRefused) {
    SCOPED_TRACE(c.argument);
    refused.clear();
    EXPECT_EQ(DosNameOf(c.argument, refused), std::nullopt);
    EXPECT_EQ(refused, c.refused);
  }
  EXPECT_TRUE(AsksHostHelp("/?"));
  EXPECT_FALSE(AsksHostHelp("-?"));
}

}  // namespace
}  // namespace kavronel::platform
