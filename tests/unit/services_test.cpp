// The string services of the conversion: the failures they raise through the one door.
#include "generator/services.h"

#include <gtest/gtest.h>

#include <string>

#include "runtime/frame.h"
#include "support/fake_console.h"
#include "support/fake_dos.h"
#include "support/fake_video.h"
#include "support/raised_error.h"
#include "textio/run_time_error.h"

namespace kavronel::generator {
namespace {

using support::ErrorOf;

class ServicesTest : public ::testing::Test {
 protected:
  support::FakeDos dos_;
  support::FakeVideo video_;
  support::FakeConsole console_;
  runtime::Frame frame_{dos_, video_, console_};
  Services services_{frame_.services()};
  textio::Text text_{frame_.space(), "ABCDEF"};
  textio::Text target_{frame_.space()};
};

TEST_F(ServicesTest, CutsAndOverwrites) {
  services_.AssignFrom(target_, text_, 3);
  EXPECT_EQ(target_.View(), "CDEF");
  services_.AssignFrom(target_, text_, 7);
  EXPECT_EQ(target_.View(), "");
  services_.AssignLeft(target_, text_, 0);
  EXPECT_EQ(target_.View(), "");
  services_.Overwrite(text_, 5, "BAS");
  EXPECT_EQ(text_.View(), "ABCDBA");
  EXPECT_EQ(ErrorOf([&] { services_.Overwrite(text_, 0, "BAS"); }), textio::kIllegalFunctionCall);
  EXPECT_EQ(ErrorOf([&] { services_.AssignLeft(target_, text_, -1); }),
            textio::kIllegalFunctionCall);
}

TEST_F(ServicesTest, TrimsSpacesOnly) {
  textio::Text source(frame_.space(), "  \tName\t  ");
  services_.AssignTrimmed(target_, source);
  EXPECT_EQ(target_.View(), "\tName\t");
  services_.AssignTrimmed(target_, textio::Text(frame_.space(), "   "));
  EXPECT_EQ(target_.View(), "");
}

TEST_F(ServicesTest, JoinPastTheLongestTextIsError5) {
  const std::string longest(textio::kMaxTextLength, 'x');
  EXPECT_EQ(services_.Join({longest}).Length(), textio::kMaxTextLength);
  EXPECT_EQ(ErrorOf([&] { services_.Join({longest, "y"}); }), textio::kIllegalFunctionCall);
}

TEST(CallSitePosition, DiffersBetweenSitesAndLines) {
  constexpr auto Here = [](CallSite site = std::source_location::current()) {
    return site.Position();
  };
  const std::uint16_t first = Here(), second = Here();
  const std::uint16_t next = Here();
  EXPECT_NE(first, second);
  EXPECT_NE(first, next);
}

}  // namespace
}  // namespace kavronel::generator
