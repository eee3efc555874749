// kavronel-exports: writes the export listing of a PE DLL in the form kavronel converts.
#include <cstdint>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "exports/failure.h"
#include "exports/library_path.h"
#include "exports/listing.h"
#include "exports/unread_listing.h"
#include "platform/output_file.h"
#include "platform/path_files.h"
#include "platform/program_arguments.h"
#include "platform/shown.h"
#include "platform/standard_error.h"

namespace {

using namespace kavronel::exports;
namespace platform = kavronel::platform;
using platform::ShownWhole;

constexpr int kFailed = 1;
constexpr int kUsageError = 2;

// More than any PE image can be: its offsets and sizes are 32-bit.
constexpr std::uint64_t kLargestFile = std::uint64_t{1} << 32;

constexpr std::string_view kUsage =
    "usage: kavronel-exports [--as PATH] [--vb-names] [-o FILE] LIBRARY.DLL";

constexpr std::string_view kHelp =
    "Usage: kavronel-exports [--as PATH] [--vb-names] [-o FILE] LIBRARY.DLL\n"
    "Writes the export listing of a PE DLL (32-bit or 64-bit) in the form that\n"
    "kavronel converts:\n"
    "  kavronel-exports -o Temp/Temp.EXP mathx.dll && kavronel\n"
    "\n"
    "  --as PATH    the library path the module quotes and takes its path and name\n"
    "               from (default: the DLL's file name in upper case, such as\n"
    "               MATHX.DLL); a DOS name with 8.3 components such as\n"
    "               C:\\LIBS\\MATHX.DLL\n"
    "  --vb-names   leave out names that are no Visual Basic identifiers (reserved\n"
    "               words in any case included) and names that differ only in case\n"
    "               from one before them, so that Visual Basic compiles the module\n"
    "  -o FILE      write the listing to FILE, whole or not at all: a link is\n"
    "               followed; a regular FILE is replaced through a temporary file\n"
    "               beside it, keeping its permissions; a device or a FIFO with a\n"
    "               reader is written straight; never the DLL, a directory or a\n"
    "               read-only file\n"
    "  -h, --help   show this text\n"
    "  --version    show the version\n"
    "  --           end the options: what follows is LIBRARY.DLL\n"
    "\n"
    "Standard error tells what the listing leaves out and what needs care in\n"
    "Visual Basic.\n"
    "Exit status: 0 written, 1 a bad DLL or library path or a failed write,\n"
    "2 a usage error.\n"
    "The whole manual: " KAVRONEL_MANUAL ".\n";

struct Arguments {
  std::optional<std::string> libraryPath;
  std::optional<std::string> output;
  std::optional<std::string> library;
  bool vbNamesOnly = false;
  std::optional<std::string_view> shown;  // --help's or --version's text, when asked for
};

// In pieces, so that a line about memory that ran out needs none.
void Say(std::string_view line) {
  platform::WriteStandardError("kavronel-exports: ");
  platform::WriteStandardError(line);
  platform::WriteStandardError("\n");
}

std::string WhyNot(platform::HostError error) { return platform::HostErrorText(error); }

int Print(std::string_view text) {
  platform::HostError error = platform::WriteStandardOutput(text);
  if (error == 0) error = platform::CloseStandardOutput();
  if (error == 0) return 0;
  Say("cannot write standard output: " + WhyNot(error));
  return kFailed;
}

// Gives the arguments, or the usage error that ends the run (--help and --version aside).
std::optional<std::string> Parse(const std::vector<std::string>& argv, Arguments& arguments) {
  static constexpr std::string_view kVersion = "kavronel-exports " KAVRONEL_VERSION "\n";
  std::optional<std::string> mistake;
  auto once = [&](const std::string& what) {
    if (!mistake) mistake = what;
  };
  bool options = true;
  if (argv.size() == 1 && platform::AsksHostHelp(argv[0])) {
    arguments.shown = kHelp;
    return mistake;
  }
  for (std::size_t i = 0; i < argv.size(); ++i) {
    const std::string argument = argv[i];
    // An option's value follows it, whatever it is, or for --as also "=" in the same argument.
    auto value = [&](std::optional<std::string>& target, std::string_view option) {
      std::optional<std::string> given;
      if (argument.size() > option.size()) {
        given = argument.substr(option.size() + 1);
      } else if (i + 1 < argv.size()) {
        given = argv[++i];
      } else {
        return once(std::string(option) + " needs a value");
      }
      if (target) return once(std::string(option) + " given twice: " + ShownWhole(*given));
      target = given;
    };
    if (!options || argument == "-" || argument.empty() || argument[0] != '-') {
      if (arguments.library) once("more than one LIBRARY.DLL given: " + ShownWhole(argument));
      arguments.library = argument;
    } else if (argument == "--") {
      options = false;
    } else if (argument == "-h" || argument == "--help") {
      if (!arguments.shown) arguments.shown = kHelp;
    } else if (argument == "--version") {
      if (!arguments.shown) arguments.shown = kVersion;
    } else if (argument == "--as" || argument.starts_with("--as=")) {
      value(arguments.libraryPath, "--as");
    } else if (argument == "-o") {
      value(arguments.output, "-o");
    } else if (argument == "--vb-names") {
      if (arguments.vbNamesOnly) once("--vb-names given twice");
      arguments.vbNamesOnly = true;
    } else {
      once("unknown option " + ShownWhole(argument));
    }
  }
  if (!arguments.library) once("no LIBRARY.DLL given");
  return mistake;
}

const char* KindWords(platform::FileKind kind) {
  switch (kind) {
    case platform::FileKind::kDirectory:
      return "not a regular file (a directory)";
    case platform::FileKind::kPipe:
      return "not a regular file (a FIFO or socket)";
    default:
      return "not a regular file (a device)";
  }
}

const char* RefusalWords(platform::OutputRefusal refusal) {
  switch (refusal) {
    case platform::OutputRefusal::kInput:
      return "it is the DLL being read";
    case platform::OutputRefusal::kDirectory:
      return "it is a directory";
    case platform::OutputRefusal::kNoDirectory:
      return "its directory does not exist";
    case platform::OutputRefusal::kNoReader:
      return "it is a FIFO with no reader";
    default:
      return "it is read-only";
  }
}

// The DLL opened, checked for its kind and size before any byte is read, and mapped.
void OpenInput(platform::InputFile& input, const std::string& library) {
  if (const platform::HostError error = input.Open(library)) {
    throw Failure("cannot open: " + WhyNot(error));
  }
  if (input.kind() != platform::FileKind::kRegular) throw Failure(KindWords(input.kind()));
  if (input.size() > kLargestFile) throw Failure("larger than a PE file can be");
  const std::string shrunk =
      "kavronel-exports: " + ShownWhole(library) + ": the file shrank while it was read\n";
  if (const platform::HostError error = input.Map(shrunk)) {
    throw Failure("cannot read: " + WhyNot(error));
  }
}

// Each Failure here is the whole line: which file could not be written, and why.
void WriteToFile(const Listing& listing, const std::string& output,
                 const platform::FileIdentity& input) {
  const std::string cannot = "cannot write " + ShownWhole(output) + ": ";
  platform::OutputHost host;
  platform::OutputFile file(host);
  platform::OutputRefusal refusal = platform::OutputRefusal::kNone;
  const platform::HostError error = file.Open(output, input, refusal);
  if (refusal != platform::OutputRefusal::kNone) throw Failure(cannot + RefusalWords(refusal));
  if (error != 0 && file.replacing()) {
    throw Failure("cannot create a file beside " + ShownWhole(output) + ": " + WhyNot(error));
  }
  if (error != 0) throw Failure(cannot + WhyNot(error));
  listing.Write([&](std::string_view bytes) {
    if (const platform::HostError failed = file.Write(bytes))
      throw Failure(cannot + WhyNot(failed));
  });
  if (const platform::HostError failed = file.Finish()) throw Failure(cannot + WhyNot(failed));
}

void WriteToStandardOutput(const Listing& listing) {
  const std::string cannot = "cannot write standard output: ";
  listing.Write([&](std::string_view bytes) {
    if (const platform::HostError error = platform::WriteStandardOutput(bytes)) {
      throw Failure(cannot + WhyNot(error));
    }
  });
  if (const platform::HostError error = platform::CloseStandardOutput()) {
    throw Failure(cannot + WhyNot(error));
  }
}

// The library path refused (typed: as the user gave it): why, and the name to give instead,
// which Visual Basic then loads.
std::string PathRefusal(const Arguments& arguments, const std::string& typed,
                        const Failure& fault) {
  const std::string ready = ReadyLibraryPath(*arguments.library);
  return "cannot use " + ShownWhole(typed) + " as the library path" +
         (arguments.libraryPath ? "" : " (the DLL's file name)") + ": " + fault.what() +
         "; try --as " + ShownWhole(ready) +
         " (or any DOS name with 8.3 components): Visual Basic will load the DLL by that name, "
         "so copy or rename the DLL to it";
}

// The file is checked whole before the library path, and both before the output is opened, so
// that each failure names the first thing at fault.
int Run(const Arguments& arguments) {
  const std::string& library = *arguments.library;
  // The library path is a DOS name: --as, else the DLL's file name in upper case. Only the file's
  // name counts: its directories may be named in any script.
  const std::string given =
      arguments.libraryPath.value_or(library.substr(library.find_last_of("\\/") + 1));
  std::string refused;
  const std::optional<std::string> name = platform::DosNameOf(given, refused);
  const std::string path =
      !name ? given : (arguments.libraryPath ? *name : DefaultLibraryPath(*name));
  platform::InputFile input;
  std::optional<Listing> listing;
  try {
    OpenInput(input, library);
    listing.emplace(input.bytes(), path, arguments.vbNamesOnly);
  } catch (const Failure& fault) {
    Say(ShownWhole(library) + ": " + fault.what());
    return kFailed;
  }
  try {
    if (!name)
      throw Failure("it holds '" + ShownWhole(refused) + "', a character no DOS name can hold");
    CheckLibraryPath(path);
  } catch (const Failure& fault) {
    Say(PathRefusal(arguments, name ? platform::ArgumentTextOf(path) : given, fault));
    return kFailed;
  }

  try {
    if (arguments.output) {
      WriteToFile(*listing, *arguments.output, input.identity());
    } else {
      WriteToStandardOutput(*listing);
    }
  } catch (const Failure& fault) {
    Say(fault.what());
    return kFailed;
  }
  for (const std::string& note : listing->notes) Say(ShownWhole(library) + ": " + note);
  if (arguments.output) {
    if (const std::optional<std::string> note = UnreadListingNote(*arguments.output)) Say(*note);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  platform::IgnoreFileSizeSignal();
  Arguments arguments;
  const std::optional<std::string> mistake =
      Parse(platform::ProgramArguments(argc, argv), arguments);
  if (arguments.shown) return Print(*arguments.shown);
  if (mistake) {
    Say(*mistake + "; " + std::string(kUsage) + "; see kavronel-exports --help");
    return kUsageError;
  }
  try {
    return Run(arguments);
  } catch (const std::bad_alloc&) {
    Say(ShownWhole(*arguments.library) + ": out of memory");
    return kFailed;
  }
}
