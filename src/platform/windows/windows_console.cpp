#include <windows.h>

#include <array>
#include <atomic>
#include <string>

#include "platform/console_output.h"
#include "platform/cp437.h"
#include "platform/host_console.h"
#include "platform/windows/console_restore.h"
#include "platform/windows/key_prompt.h"
#include "platform/windows/wide_text.h"

namespace kavronel::platform {
namespace {

// Never raised: no other process can send a division fault to a Windows process.
std::atomic<bool> gDivisionFault{false};

bool IsConsole(DWORD standard) {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(standard), &mode) != FALSE;
}

// Runs on a thread of its own. The interrupt keys are ignored; closing the window, logging off
// and shutting down end the process once what was printed is out and the console is put back.
BOOL WINAPI HandleControl(DWORD event) {
  if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) return TRUE;
  ConsoleOutput::FlushWholePrints();
  RestoreConsoleOnClose();
  return FALSE;
}

}  // namespace

bool HostConsole::InputIsConsole() { return IsConsole(STD_INPUT_HANDLE); }

bool HostConsole::OutputIsConsole() { return IsConsole(STD_OUTPUT_HANDLE); }

void HostConsole::WriteTerminalText(std::string_view bytes, bool keepControls) {
  HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode = 0;
  if (!GetConsoleMode(output, &mode)) {
    WriteStandardOutput(bytes);
    return;
  }
  output_.Flush();  // what was printed comes first
  const std::wstring text = Utf8ToWide(TerminalText(bytes, keepControls));
  DWORD written = 0;
  WriteConsoleW(output, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

bool HostConsole::ConsoleDrawsScreen() {
  // A console always places its cursor.
  return true;
}

std::optional<std::string> HostConsole::Environment(const char* name) {
  const std::optional<std::wstring> value = WideEnvironment(OemToWide(name));
  if (!value) return std::nullopt;
  return WideToOemLossy(*value);
}

bool HostConsole::InstallRunHandlers() {
  return SetConsoleCtrlHandler(HandleControl, TRUE) != FALSE;
}

std::atomic<bool>& HostConsole::DivisionFault() { return gDivisionFault; }

void HostConsole::DiscardPendingInput() { FlushConsoleInputBuffer(GetStdHandle(STD_INPUT_HANDLE)); }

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

void HostConsole::ReadKey() {
  output_.Flush();  // everything shows before the wait
  HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  DWORD found = 0;
  if (!GetConsoleMode(input, &found)) return;
  if (SetConsoleMode(input, KeyPromptMode(found))) {
    std::array<INPUT_RECORD, 16> records{};
    bool pressed = false;
    while (!pressed) {
      DWORD count = 0;
      if (!ReadConsoleInputW(input, records.data(), static_cast<DWORD>(records.size()), &count) ||
          count == 0) {
        break;
      }
      for (DWORD at = 0; at < count && !pressed; ++at) {
        const INPUT_RECORD& record = records[at];
        pressed =
            record.EventType == KEY_EVENT && IsPromptKey(record.Event.KeyEvent.bKeyDown != FALSE,
                                                         record.Event.KeyEvent.wVirtualKeyCode);
      }
    }
  }
  SetConsoleMode(input, found);
}

}  // namespace kavronel::platform
