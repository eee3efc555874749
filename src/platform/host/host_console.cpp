// The console steps that ask nothing of the system beyond the gathered output and a wait.
#include "platform/host/host_console.h"

#include <chrono>
#include <thread>

#include "platform/console/console_output.h"

namespace kavronel::platform {
namespace {

constexpr auto kKeyPromptPause = std::chrono::milliseconds(100);

}  // namespace

void HostConsole::WriteStandardOutput(std::string_view bytes) { output_.Print(bytes); }

void HostConsole::FlushOutput() { output_.Flush(); }

SystemVersion HostConsole::Version() { return kHostVersion; }

void HostConsole::RemoveRunHandlers() {
  // The handlers stay: the process ends right after this, and an interrupt key pressed from now
  // on is dropped with it, not left to end a finished run after all.
}

void HostConsole::ReadKey() {
  output_.Flush();  // everything shows before the wait
  WaitForKey();
}

void HostConsole::Pause() {
  output_.Flush();  // the prompt shows before the wait
  std::this_thread::sleep_for(kKeyPromptPause);
}

}  // namespace kavronel::platform
