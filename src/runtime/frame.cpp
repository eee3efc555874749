#include "runtime/frame.h"

#include <new>
#include <string>

#include "platform/shared/hex_digits.h"
#include "runtime/message_catalogue.h"
#include "textio/run_time_error.h"

namespace kavronel::runtime {
namespace {

// The oldest system the program runs on, and the one below which it returns at once.
constexpr platform::SystemVersion kRequiredVersion{2, 10};
constexpr platform::SystemVersion kOldestVersion{2, 0};
constexpr int kFaultOldSystem = 4;

bool Below(platform::SystemVersion version, platform::SystemVersion limit) {
  return version.major != limit.major ? version.major < limit.major : version.minor < limit.minor;
}

// The stack lies in the data segment between the fixed data and the string space.
static_assert(textio::kFixedDataBytes + textio::kStackBytes < textio::kDataSegmentBytes);

std::string Hex4(std::uint16_t value) {
  char digits[4];
  return {digits, platform::PutHex(digits, value, 4)};
}

}  // namespace

Frame::Frame(platform::Dos& dos, platform::Video& video, platform::Console& console)
    : console_(console), files_(dos, space_), printer_(video, console, files_) {}

int Frame::Run(Conversion& conversion) {
  try {
    Start(conversion);
    conversion.Enter();
  } catch (textio::RunTimeError& error) {
    hostSaw_ = std::move(error.hostSaw);
    Fail(error.number);
  } catch (const std::bad_alloc&) {
    // The host's memory ran out under a service: the same end as any lack of memory.
    Fail(textio::kOutOfMemory);
  } catch (const RunEnded&) {
  }
  return EndOfRun();
}

void Frame::Fail(std::uint16_t number) {
  if (state_.conversionRunning) {
    FailWhileRunning(number);
  } else {
    FailAtStartUp(number);
  }
}

void Frame::Start(Conversion& conversion) {
  const platform::SystemVersion version = console_.Version();
  if (Below(version, kOldestVersion)) throw RunEnded{};
  if (Below(version, kRequiredVersion)) FatalFault(kFaultOldSystem);
  // The data segment is laid out by the constants of the string space; the stack always fits.
  conversion.ClearVariables();

  if (!console_.InstallRunHandlers()) textio::RaiseError(kRunTimeInitializationError);
  state_.breakSettingKept = true;
  // Only now that a broken output pipe is harmless: the echo must not end the run.
  EchoNo87();
  printer_.SetUpConsole();
  consoleSetUp_ = true;

  state_.inputRedirected = !console_.InputIsConsole();
  state_.outputRedirected = !console_.OutputIsConsole();
  printer_.SetOutputRedirected(state_.outputRedirected);
  if (!state_.outputRedirected && !console_.ConsoleDrawsScreen()) printer_.StreamOnTerminal();

  state_.codeBase = conversion.CodeBase();
  state_.conversionRunning = true;
}

void Frame::EchoNo87() {
  const std::optional<std::string> value = console_.Environment("NO87");
  if (!value) return;
  const std::size_t first = value->find_first_not_of(' ');
  if (first == std::string::npos) return;
  const std::string_view echo = std::string_view(*value).substr(first);
  if (console_.OutputIsConsole()) {
    // Before the console is set up, so not through the screen; still no control sequence.
    console_.WriteTerminalText(echo, false);
  } else {
    console_.WriteStandardOutput(echo);
  }
  console_.WriteStandardOutput("\r\n");
}

void Frame::FatalFault(int code) {
  WriteMessage(kLowLevelFaultPrefix);
  WriteMessage(static_cast<std::uint16_t>(kLowLevelFault + code));
  state_.exitStatus = kExitFailure;
  throw RunEnded{};
}

void Frame::FailWhileRunning(std::uint16_t number) {
  // The closing below runs on behalf of the failed call: any failure in it shows this location.
  state_.failureLocation = {state_.codeBase, state_.serviceCall};
  state_.exitStatus = kExitFailure;
  Report(number);
  CloseAllFilesReporting();
}

void Frame::FailAtStartUp(std::uint16_t number) {
  WriteMessage(number);
  // A run that could not start has failed: the status says so, as it does for a fault.
  state_.exitStatus = kExitFailure;
}

void Frame::Report(std::uint16_t number) {
  state_.pendingError = number;
  WriteThroughSystem("\r\n");
  WriteMessage(number);
  if (number < kFirstUnlocatedFault) {
    WriteMessage(kReportIn);
    WriteMessage(kReportModule);
    WriteThroughSystem(RunState::kModuleName);
    WriteMessage(kReportAtAddress);
    WriteThroughSystem(Hex4(state_.failureLocation.codeBase) + ":" +
                       Hex4(state_.failureLocation.position));
  }
  WriteThroughSystem("\r\n");
}

// Each failure while closing gets its own report. A failed write closes its file before the
// error is raised, so every pass leaves fewer files open; should a file stay open all the same,
// the closing stops there rather than fail on it again and again.
void Frame::CloseAllFilesReporting() {
  int open = OpenFileCount();
  while (open > 0) {
    try {
      files_.CloseAllFiles();
      return;
    } catch (const textio::RunTimeError& error) {
      state_.exitStatus = kExitFailure;
      Report(error.number);
    }
    const int left = OpenFileCount();
    if (left >= open) return;
    open = left;
  }
}

int Frame::OpenFileCount() {
  int count = 0;
  for (int number = 1; number <= 255; ++number) {
    if (files_.Find(number) != nullptr) ++count;
  }
  return count;
}

void Frame::KeyPrompt() {
  WriteThroughSystem("\r\n");
  WriteMessage(kHitAnyKey);
  console_.Pause();
  console_.DiscardPendingInput();
  console_.ReadKey();
  console_.DiscardPendingInput();
  WriteThroughSystem("\r\n");
}

int Frame::EndOfRun() {
  if (state_.conversionRunning) CloseAllFilesReporting();
  if (state_.pendingError < kFirstUnlocatedFault && state_.pendingError != 0 &&
      !state_.inputRedirected && !state_.outputRedirected) {
    KeyPrompt();
  }
  // The terminal is handed back on every end, whatever failed.
  if (consoleSetUp_ && printer_.ScreenUsed()) printer_.RestoreConsole();
  console_.FlushOutput();
  if (state_.breakSettingKept) console_.RemoveRunHandlers();
  state_.conversionRunning = false;
  return state_.exitStatus;
}

void Frame::WriteMessage(std::uint16_t number) { WriteThroughSystem(MessageText(number)); }

void Frame::WriteThroughSystem(std::string_view bytes) {
  if (consoleSetUp_) {
    printer_.WriteThroughSystem(bytes);
  } else {
    console_.WriteStandardOutput(bytes);
  }
}

}  // namespace kavronel::runtime
