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

constexpr CallSite kAny = kCallSites.modulePath;  // where the site does not matter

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
  services_.AssignFrom(target_, text_, 3, kAny);
  EXPECT_EQ(target_.View(), "CDEF");
  services_.AssignFrom(target_, text_, 7, kAny);
  EXPECT_EQ(target_.View(), "");
  services_.AssignLeft(target_, text_, 0, kAny);
  EXPECT_EQ(target_.View(), "");
  services_.Overwrite(text_, 5, "BAS", kAny);
  EXPECT_EQ(text_.View(), "ABCDBA");
  EXPECT_EQ(ErrorOf([&] { services_.Overwrite(text_, 0, "BAS", kAny); }),
            textio::kIllegalFunctionCall);
  EXPECT_EQ(ErrorOf([&] { services_.AssignLeft(target_, text_, -1, kAny); }),
            textio::kIllegalFunctionCall);
}

TEST_F(ServicesTest, TrimsSpacesOnly) {
  textio::Text source(frame_.space(), "  \tName\t  ");
  services_.AssignTrimmed(target_, source, kAny);
  EXPECT_EQ(target_.View(), "\tName\t");
  services_.AssignTrimmed(target_, textio::Text(frame_.space(), "   "), kAny);
  EXPECT_EQ(target_.View(), "");
}

TEST_F(ServicesTest, JoinPastTheLongestTextIsError5) {
  const std::string longest(textio::kMaxTextLength, 'x');
  EXPECT_EQ(services_.Join({longest}, kAny).Length(), textio::kMaxTextLength);
  EXPECT_EQ(ErrorOf([&] { services_.Join({longest, "y"}, kAny); }), textio::kIllegalFunctionCall);
}

// A failure inside a service is reported at the site of the call that led to it, and the next
// call moves the position on before its service starts.
TEST_F(ServicesTest, EachCallNotesItsSiteBeforeItsService) {
  services_.Assign(target_, text_, kCallSites.libraryPath);
  EXPECT_EQ(frame_.state().serviceCall, 0x1C8B);
  EXPECT_EQ(ErrorOf([&] { services_.Overwrite(text_, 0, "BAS", kCallSites.moduleExtension); }),
            textio::kIllegalFunctionCall);
  EXPECT_EQ(frame_.state().serviceCall, 0x1D0E);
}

}  // namespace
}  // namespace kavronel::generator
