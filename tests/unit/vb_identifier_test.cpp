// The Visual Basic identifier rule that decides which export names a module can declare as they
// are.
#include "exports/vb_identifier.h"

#include <gtest/gtest.h>

#include <string>

namespace kavronel::exports {
namespace {

TEST(VbIdentifier, IsALetterThenLettersDigitsAndUnderscoresAndNoKeyword) {
  for (const char* name : {"A", "Beep", "Get_Value2", "Aliasx", "Lib", "PtrSafe"}) {
    EXPECT_TRUE(IsVbIdentifier(name)) << name;
  }
  for (const char* name : {"",
                           "_x",
                           "1st",
                           "Foo@8",
                           "?f@@YAXXZ",
                           "Left$",
                           "a.b",
                           "Sub",
                           "dim",
                           "LONGPTR",
                           "\xE9t\xE9",
                           "abs",
                           "Array",
                           "lbound",
                           "InputB",
                           "Circle",
                           "DoEvents",
                           "PSet",
                           "CDecl",
                           "LineInput",
                           "Attribute",
                           "VB_Name",
                           "vb_invoke_propertyputref",
                           "Shared",
                           "Spc",
                           "Tab",
                           "Len",
                           "LenB"}) {
    EXPECT_FALSE(IsVbIdentifier(name)) << name;
  }
  EXPECT_TRUE(IsVbIdentifier(std::string(255, 'a')));
  EXPECT_FALSE(IsVbIdentifier(std::string(256, 'a')));
}

}  // namespace
}  // namespace kavronel::exports
