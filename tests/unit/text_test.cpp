/*
 * Checks that texts own their bytes and count them against a string space of limited size, and
 * that a character cell stays one byte long.
 */
#include "textio/text.h"

#include <gtest/gtest.h>

#include <string>

#include "support/raised_error.h"
#include "textio/run_time_error.h"

namespace kavronel::textio {
namespace {

using support::ErrorOf;

TEST(Text, CopiesOnAssignmentAndComparesBytes) {
  StringSpace space;
  Text a(space, "C:\\LIBS\\MATHX.DLL");
  Text b = a;
  // Positions count from 0 here: 17 - 3 = 14 is the "D" of the extension.
  b.Overwrite(b.Length() - 3, "BAS");
  EXPECT_EQ(a.View(), "C:\\LIBS\\MATHX.DLL");
  EXPECT_EQ(b.View(), "C:\\LIBS\\MATHX.BAS");
  EXPECT_FALSE(a == b);
  EXPECT_FALSE(Text(space, "hint") == Text(space, "HINT"));
  // Only the two named texts still count, 34 bytes; the temporaries above gave theirs back.
  EXPECT_EQ(space.Used(), 2 * a.Length());
}

TEST(Text, JoinPastTheLimitIsIllegalFunctionCall) {
  StringSpace space;
  Text text(space, std::string(kMaxTextLength - 1, 'x'));
  text.Append("y");
  EXPECT_EQ(text.Length(), kMaxTextLength);
  EXPECT_EQ(ErrorOf([&] { text.Append("z"); }), kIllegalFunctionCall);
  EXPECT_EQ(text.Length(), kMaxTextLength);
}

TEST(Text, ExhaustedSpaceIsOutOfStringSpaceAndReleasesOnDestruction) {
  StringSpace space(100);
  {
    Text a(space, std::string(60, 'a'));
    // 60 + 41 is one byte over the 100.
    EXPECT_EQ(ErrorOf([&] { Text b(space, std::string(41, 'b')); }), kOutOfStringSpace);
    EXPECT_EQ(space.Used(), 60u);
  }
  EXPECT_EQ(space.Used(), 0u);
}

TEST(CharacterCell, HoldsExactlyOneByte) {
  CharacterCell cell;
  EXPECT_EQ(cell.View(), std::string_view("\0", 1));
  cell.Store("");
  EXPECT_EQ(cell.View(), " ");
  cell.Store("xy");
  EXPECT_EQ(cell.View(), "x");
}

}  // namespace
}  // namespace kavronel::textio
