// The key prompt's wait for its key, without a console: Wine gives a test process none, and a
// terminal has no Ctrl-Break key, so that an interrupt event ends the wait, and which events
// are left to the run's handler, is shown here. Ctrl-C through Wine's console on a terminal is
// shown by the screen table of the program tests.
#include "platform/host/windows/key_prompt.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace kavronel::platform {
namespace {

TEST(KeyPromptWait, AnInterruptKeyEndsTheWaitAsAKeyWould) {
  // An event that is never set stands for a console on which no key is pressed: only the
  // interrupt key can end the wait; without it the test would wait for ever.
  const HANDLE noKey = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  ASSERT_NE(noKey, nullptr);
  for (DWORD event : {CTRL_C_EVENT, CTRL_BREAK_EVENT}) {
    KeyPromptWait wait;
    EXPECT_TRUE(KeyPromptWait::Control(event)) << event;
    wait.Wait(noKey);
  }
  CloseHandle(noKey);
}

// The run's handler puts the console back before the process ends.
TEST(KeyPromptWait, ClosingTheWindowIsLeftToTheRunsHandler) {
  const KeyPromptWait wait;
  for (DWORD event : {CTRL_CLOSE_EVENT, CTRL_LOGOFF_EVENT, CTRL_SHUTDOWN_EVENT}) {
    EXPECT_FALSE(KeyPromptWait::Control(event)) << event;
  }
}

}  // namespace
}  // namespace kavronel::platform
