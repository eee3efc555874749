#include "platform/host/windows/key_prompt.h"

#include <windows.h>

#include <array>

namespace kavronel::platform {

bool IsPromptKey(bool keyDown, unsigned short virtualKey) {
  if (!keyDown) return false;
  switch (virtualKey) {
    case VK_SHIFT:
    case VK_CONTROL:
    case VK_MENU:
    case VK_LSHIFT:
    case VK_RSHIFT:
    case VK_LCONTROL:
    case VK_RCONTROL:
    case VK_LMENU:
    case VK_RMENU:
    case VK_LWIN:
    case VK_RWIN:
    case VK_CAPITAL:
    case VK_NUMLOCK:
    case VK_SCROLL:
      return false;
    default:
      return true;
  }
}

unsigned long KeyPromptMode(unsigned long found) {
  return found & ~static_cast<unsigned long>(ENABLE_PROCESSED_INPUT | ENABLE_LINE_INPUT |
                                             ENABLE_ECHO_INPUT);
}

namespace {

// Set by an interrupt key while a wait is made; made once and kept, so that a handler thread
// still running after the wait never meets a closed handle.
HANDLE InterruptKeyEvent() {
  static const HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  return event;
}

BOOL WINAPI HandleControlAtPrompt(DWORD event) { return KeyPromptWait::Control(event); }

}  // namespace

KeyPromptWait::KeyPromptWait() {
  if (InterruptKeyEvent() != nullptr) ResetEvent(InterruptKeyEvent());
  SetConsoleCtrlHandler(HandleControlAtPrompt, TRUE);
}

KeyPromptWait::~KeyPromptWait() { SetConsoleCtrlHandler(HandleControlAtPrompt, FALSE); }

bool KeyPromptWait::Control(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return false;
  if (InterruptKeyEvent() != nullptr) SetEvent(InterruptKeyEvent());
  return true;
}

void KeyPromptWait::Wait(HANDLE input) {
  const HANDLE interrupt = InterruptKeyEvent();
  const std::array<HANDLE, 2> waited{input, interrupt};
  const DWORD waitedCount = interrupt != nullptr ? 2 : 1;
  std::array<INPUT_RECORD, 16> records{};
  for (;;) {
    // Anything but pending input (an interrupt key, a wait that fails) ends the prompt.
    if (WaitForMultipleObjects(waitedCount, waited.data(), FALSE, INFINITE) != WAIT_OBJECT_0) {
      return;
    }
    DWORD count = 0;
    if (!ReadConsoleInputW(input, records.data(), static_cast<DWORD>(records.size()), &count) ||
        count == 0) {
      return;
    }
    for (DWORD at = 0; at < count; ++at) {
      const INPUT_RECORD& record = records[at];
      if (record.EventType == KEY_EVENT && IsPromptKey(record.Event.KeyEvent.bKeyDown != FALSE,
                                                       record.Event.KeyEvent.wVirtualKeyCode)) {
        return;
      }
    }
  }
}

void ReadPromptKey(HANDLE input) {
  DWORD found = 0;
  if (!GetConsoleMode(input, &found)) return;
  if (SetConsoleMode(input, KeyPromptMode(found))) {
    KeyPromptWait wait;
    wait.Wait(input);
  }
  SetConsoleMode(input, found);
}

}  // namespace kavronel::platform
