#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "generator/export_conversion.h"
#include "platform/host/host.h"
#include "platform/host/program_arguments.h"
#include "platform/shared/shown.h"
#include "runtime/frame.h"
#include "runtime/memory_reserve.h"
#include "runtime/message_catalogue.h"
#include "textio/run_time_error.h"

namespace {

using kavronel::platform::ShownWhole;
using kavronel::platform::StandardStream;
using kavronel::platform::WriteStandard;

constexpr int kUsageError = 2;

constexpr std::string_view kUsageLine = "kavronel [-h | --help | --version]";

constexpr std::string_view kUsage =
    "Usage: kavronel [-h | --help | --version]\n"
    "\n"
    "Reads the DLL export listing C:\\Temp\\Temp.EXP and writes the Visual Basic\n"
    "declaration module that its second line names (the library path with BAS for\n"
    "its extension), showing the module path and every declared name on the\n"
    "screen. It takes no arguments.\n"
    "\n"
    "Drives: KAVRONEL_DRIVE_<L> (L = A to Z) names the host directory that stands\n"
    "for drive L:; without KAVRONEL_DRIVE_C, drive C: is the current directory (on\n"
    "Windows, drive C: itself).\n"
    "\n"
    "Exit status: 0 for a complete run, 255 for a failure, 2 for a wrong argument.\n"
    "The whole manual: " KAVRONEL_MANUAL ".\n";

bool Answers(std::string_view argument) {
  return argument == "--help" || argument == "-h" || argument == "--version";
}

// The conversion takes no arguments: --help and --version answer and end, anything else is a
// mistake. Nothing is opened before this, so neither touches a file.
int AnswerArguments(const std::vector<std::string>& arguments) {
  const std::string_view argument = arguments[0];
  const bool alone = arguments.size() == 1;
  if (alone &&
      (argument == "--help" || argument == "-h" || kavronel::platform::AsksHostHelp(argument))) {
    WriteStandard(StandardStream::kOutput, kUsage);
    return 0;
  }
  if (alone && argument == "--version") {
    WriteStandard(StandardStream::kOutput, "kavronel " KAVRONEL_VERSION "\n");
    return 0;
  }
  // The mistake is the first argument that could not stand where it is, as the user typed it.
  const std::string_view unexpected = Answers(argument) ? std::string_view(arguments[1]) : argument;
  WriteStandard(StandardStream::kError, "kavronel: unexpected argument '" + ShownWhole(unexpected) +
                                            "' (it takes none); usage: " + std::string(kUsageLine) +
                                            "; try 'kavronel --help'\n");
  return kUsageError;
}

// Too little memory to make the frame: the message alone, as a start that fails gives it.
int NoMemoryToStart() {
  WriteStandard(StandardStream::kOutput,
                kavronel::runtime::MessageText(kavronel::textio::kOutOfMemory));
  return kavronel::runtime::kExitFailure;
}

int Convert(kavronel::platform::Dos& dos, kavronel::platform::Video& video,
            kavronel::platform::Console& console) {
  kavronel::runtime::Frame frame(dos, video, console);
  kavronel::generator::ExportConversion conversion(frame.services());
  const int status = frame.Run(conversion);
  // Last, after the report, the key prompt and the terminal handed back; in pieces, so that no
  // allocation can fail here.
  if (!frame.hostSaw().empty()) {
    WriteStandard(StandardStream::kError, "kavronel: ");
    WriteStandard(StandardStream::kError, frame.hostSaw());
    WriteStandard(StandardStream::kError, "\n");
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  kavronel::platform::OpenClosedStandardHandles();
  if (argc > 1) {
    const std::vector<std::string> arguments = kavronel::platform::ProgramArguments(argc, argv);
    if (!arguments.empty()) return AnswerArguments(arguments);
  }

  // No throw before the reserve is held: with no room for the exception, it would abort.
  const kavronel::runtime::MemoryReserve reserve;
  if (!reserve.Held()) return NoMemoryToStart();
  try {
    return kavronel::platform::RunOnHost(Convert);
  } catch (const std::bad_alloc&) {
    return NoMemoryToStart();
  }
}
