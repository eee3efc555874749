#include "platform/host/host_console.h"

#include <windows.h>

#include <atomic>
#include <string>

#include "platform/console/console_output.h"
#include "platform/host/windows/key_prompt.h"
#include "platform/host/windows/screen_restore.h"
#include "platform/host/windows/wide_text.h"
#include "platform/shared/cp437.h"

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
  HostConsoleOutput::FlushWholePrints();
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

void HostConsole::WaitForKey() { ReadPromptKey(GetStdHandle(STD_INPUT_HANDLE)); }

}  // namespace kavronel::platform
