#include "platform/windows/key_prompt.h"

#include <windows.h>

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

}  // namespace kavronel::platform
