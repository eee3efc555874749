#include <unistd.h>

#include <cstdio>
#include <new>
#include <string_view>

#include "generator/export_conversion.h"
#include "platform/posix/host_console.h"
#include "platform/posix/host_dos.h"
#include "platform/posix/standard_handles.h"
#include "platform/posix/terminal_output.h"
#include "platform/posix/terminal_video.h"
#include "runtime/frame.h"
#include "runtime/memory_reserve.h"
#include "runtime/message_catalogue.h"
#include "textio/run_time_error.h"

namespace {

constexpr int kUsageError = 2;

constexpr const char* kUsage =
    "Usage: kavronel [--help | --version]\n"
    "\n"
    "Reads the DLL export listing C:\\Temp\\Temp.EXP and writes the Visual Basic declaration\n"
    "module that its second line names (the library path with BAS for its extension),\n"
    "showing the module path and every declared name on the screen. It takes no arguments.\n"
    "\n"
    "Drives: KAVRONEL_DRIVE_<L> (L = A to Z) names the host directory that stands for drive\n"
    "L:; without KAVRONEL_DRIVE_C, drive C: is the current directory.\n"
    "\n"
    "Exit status: 0 for a complete run, 255 for a failure, 2 for a wrong argument.\n"
    "See kavronel(1) for the whole manual.\n";

// The conversion takes no arguments: --help and --version answer and end, anything else is a
// mistake. Nothing is opened before this, so neither touches a file.
int AnswerArguments(int argc, char** argv) {
  const std::string_view argument = argv[1];
  if (argc == 2 && (argument == "--help" || argument == "-h")) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (argc == 2 && argument == "--version") {
    std::fputs("kavronel " KAVRONEL_VERSION "\n", stdout);
    return 0;
  }
  // The argument itself is not shown: it could hold control sequences for the terminal.
  std::fputs("kavronel: takes no arguments; usage: kavronel [--help | --version]\n", stderr);
  return kUsageError;
}

// Too little memory to make the frame: the message alone, as a start that fails gives it.
int NoMemoryToStart() {
  const std::string_view message = kavronel::runtime::MessageText(kavronel::textio::kOutOfMemory);
  kavronel::platform::WriteAll(STDOUT_FILENO, message.data(), message.size());
  return kavronel::runtime::kExitFailure;
}

}  // namespace

int main(int argc, char** argv) {
  kavronel::platform::OpenClosedStandardHandles();
  if (argc > 1) return AnswerArguments(argc, argv);

  // No throw before the reserve is held: with no room for the exception, it would abort.
  const kavronel::runtime::MemoryReserve reserve;
  if (!reserve.Held()) return NoMemoryToStart();
  try {
    kavronel::platform::HostDos dos;
    kavronel::platform::TerminalVideo video(STDOUT_FILENO, STDIN_FILENO);
    kavronel::platform::HostConsole console;
    kavronel::runtime::Frame frame(dos, video, console);
    kavronel::generator::ExportConversion conversion(frame.services());
    return frame.Run(conversion);
  } catch (const std::bad_alloc&) {
    return NoMemoryToStart();
  }
}
