// kavronel-exports: writes the export listing of a PE DLL in the form kavronel converts.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "exports/declaration.h"
#include "exports/failure.h"
#include "exports/library_path.h"
#include "exports/listing.h"
#include "exports/module_name.h"
#include "exports/module_set.h"
#include "exports/unread_listing.h"
#include "platform/host/output_file.h"
#include "platform/host/path_files.h"
#include "platform/host/program_arguments.h"
#include "platform/host/standard_error.h"
#include "platform/shared/shown.h"

namespace {

using namespace kavronel::exports;
namespace platform = kavronel::platform;
using platform::ShownWhole;

constexpr int kFailed = 1;
constexpr int kUsageError = 2;

// More than any PE image can be: its offsets and sizes are 32-bit.
constexpr std::uint64_t kLargestFile = std::uint64_t{1} << 32;

constexpr std::string_view kUsage =
    "usage: kavronel-exports [--vba7 | --vb6 | --vb-names] [--as PATH] [-o FILE] LIBRARY.DLL";

// The two-step way as the host's own shell takes it: the listing goes where kavronel reads it,
// Temp\Temp.EXP of drive C:, in a folder that a fresh machine may lack.
#ifdef _WIN32
#define KAVRONEL_TWO_STEPS                                    \
  "  mkdir C:\\Temp                  (where it is missing)\n" \
  "  kavronel-exports -o C:\\Temp\\Temp.EXP mathx.dll\n"      \
  "  kavronel\n"                                              \
  "(drive C: is the real one unless KAVRONEL_DRIVE_C names another folder)\n"
#else
#define KAVRONEL_TWO_STEPS                                                        \
  "  mkdir -p Temp && kavronel-exports -o Temp/Temp.EXP mathx.dll && kavronel\n"  \
  "(in the directory that is drive C:, the current one unless KAVRONEL_DRIVE_C\n" \
  "names another)\n"
#endif

constexpr std::string_view kHelp =
    "Usage: kavronel-exports [--vba7 | --vb6 | --vb-names] [--as PATH] [-o FILE]\n"
    "                        LIBRARY.DLL\n"
    "Writes the exports of a PE DLL (32-bit or 64-bit) as a declaration module\n"
    "that today's Visual Basic compiles as it is, or as the export listing that\n"
    "kavronel converts into the original's module. mathx.dll stands for your DLL.\n"
    "\n"
    "A module for VBA 7, to import with File > Import File:\n"
    "  kavronel-exports --vba7 -o MATHX.BAS mathx.dll\n"
    "The original's module, in two steps:\n" KAVRONEL_TWO_STEPS
    "\n"
    "  --vba7       write a module for VBA 7 (Office 2010 and later, 32- and\n"
    "               64-bit; twinBASIC): Declare PtrSafe, an Alias on every line\n"
    "  --vb6        write a module for VB6 and VBA 6: the same without PtrSafe\n"
    "  --as PATH    the library path: for a module, the Lib each declaration\n"
    "               quotes, any Windows path (default: the DLL's file name, such\n"
    "               as mathx.dll); for the listing, a DOS name with 8.3\n"
    "               components such as C:\\LIBS\\MATHX.DLL, which kavronel's\n"
    "               module takes its path and name from (default: the DLL's file\n"
    "               name in upper case)\n"
    "  --vb-names   for the listing: leave out names that are no Visual Basic\n"
    "               identifiers (reserved words in any case included), names\n"
    "               that differ only in case from one before them, and data\n"
    "               exports; kavronel's module then needs no Alias, though\n"
    "               64-bit Office still needs PtrSafe, which --vba7 writes\n"
    "  -o FILE      write to FILE, whole or not at all: a link is followed; a\n"
    "               regular FILE is replaced through a temporary file beside it,\n"
    "               keeping its permissions; a device or a FIFO with a reader is\n"
    "               written straight; never the DLL, a directory or a read-only\n"
    "               file. Modules past 1000 declarations go on in FILE_2, FILE_3\n"
    "               ... beside it, and need a regular FILE\n"
    "  -h, --help   show this text\n"
    "  --version    show the version\n"
    "  --           end the options: what follows is LIBRARY.DLL\n"
    "\n"
    "Standard error tells what is left out and what needs care in Visual Basic.\n"
    "Exit status: 0 written, 1 a bad DLL or library path or a failed write,\n"
    "2 a usage error.\n"
    "The whole manual: " KAVRONEL_MANUAL ".\n";

struct Arguments {
  std::optional<std::string> libraryPath;
  std::optional<std::string> output;
  std::optional<std::string> library;
  bool vbNamesOnly = false;
  const Dialect* dialect = nullptr;  // a module's, in place of the listing
  std::string dialectOption;
  std::optional<std::string_view> shown;  // --help's or --version's text, when asked for
};

// In pieces, so that a line about memory that ran out needs none.
void Say(std::string_view line) {
  platform::WriteStandardError("kavronel-exports: ");
  platform::WriteStandardError(line);
  platform::WriteStandardError("\n");
}

std::string WhyNot(platform::SystemError error) { return platform::SystemErrorText(error); }

int Print(std::string_view text) {
  platform::SystemError error = platform::WriteStandardOutput(text);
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
    } else if (argument == "--vba7" || argument == "--vb6") {
      if (arguments.dialectOption == argument) {
        once(argument + " given twice");
      } else if (arguments.dialect != nullptr) {
        once("--vba7 and --vb6 given together");
      }
      arguments.dialect = argument == "--vba7" ? &kVba7 : &kVb6;
      arguments.dialectOption = argument;
    } else {
      once("unknown option " + ShownWhole(argument));
    }
  }
  if (arguments.dialect != nullptr && arguments.vbNamesOnly) {
    once(arguments.dialectOption + " with --vb-names, which is for the listing alone");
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
  if (const platform::SystemError error = input.Open(library)) {
    throw Failure("cannot open: " + WhyNot(error));
  }
  if (input.kind() != platform::FileKind::kRegular) throw Failure(KindWords(input.kind()));
  if (input.size() > kLargestFile) throw Failure("larger than a PE file can be");
  const std::string shrunk =
      "kavronel-exports: " + ShownWhole(library) + ": the file shrank while it was read\n";
  if (const platform::SystemError error = input.Map(shrunk)) {
    throw Failure("cannot read: " + WhyNot(error));
  }
}

using OutputFile = platform::OutputFile<platform::OutputHost>;

// An -o file opened by its rules. Each Failure here is the whole line: which file could not be
// written, and why.
std::unique_ptr<OutputFile> OpenOutput(platform::OutputHost& host, const std::string& output,
                                       const platform::FileIdentity& input) {
  const std::string cannot = "cannot write " + ShownWhole(output) + ": ";
  auto file = std::make_unique<OutputFile>(host);
  platform::OutputRefusal refusal = platform::OutputRefusal::kNone;
  const platform::SystemError error = file->Open(output, input, refusal);
  if (refusal != platform::OutputRefusal::kNone) throw Failure(cannot + RefusalWords(refusal));
  if (error != 0 && file->replacing()) {
    throw Failure("cannot create a file beside " + ShownWhole(output) + ": " + WhyNot(error));
  }
  if (error != 0) throw Failure(cannot + WhyNot(error));
  return file;
}

using Writer = std::function<void(std::string_view)>;

// The bytes that write hands on, written to an opened -o file and flushed to the disk; the file
// is renamed into place after.
void WriteOut(OutputFile& file, const std::string& output,
              const std::function<void(const Writer&)>& write) {
  const std::string cannot = "cannot write " + ShownWhole(output) + ": ";
  write([&](std::string_view bytes) {
    if (const platform::SystemError failed = file.Write(bytes)) {
      throw Failure(cannot + WhyNot(failed));
    }
  });
  if (const platform::SystemError failed = file.FlushAndClose()) {
    throw Failure(cannot + WhyNot(failed));
  }
}

void RenameIntoPlace(OutputFile& file, const std::string& output) {
  if (const platform::SystemError failed = file.RenameIntoPlace()) {
    throw Failure("cannot write " + ShownWhole(output) + ": " + WhyNot(failed));
  }
}

void WriteToFile(const Listing& listing, const std::string& output,
                 const platform::FileIdentity& input) {
  platform::OutputHost host;
  const std::unique_ptr<OutputFile> file = OpenOutput(host, output, input);
  WriteOut(*file, output, [&](const Writer& write) { listing.Write(write); });
  RenameIntoPlace(*file, output);
}

void WriteToStandardOutput(const std::function<void(const Writer&)>& write) {
  const std::string cannot = "cannot write standard output: ";
  write([&](std::string_view bytes) {
    if (const platform::SystemError error = platform::WriteStandardOutput(bytes)) {
      throw Failure(cannot + WhyNot(error));
    }
  });
  if (const platform::SystemError error = platform::CloseStandardOutput()) {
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
      WriteToStandardOutput([&](const Writer& write) { listing->Write(write); });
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

// The file of module number (from 1) beside output: "DUCKDB.BAS" gives "DUCKDB_2.BAS".
std::string NumberedBeside(const std::string& output, std::size_t number) {
  const std::size_t name = output.find_last_of("\\/") + 1;
  std::size_t dot = output.rfind('.');
  if (dot == std::string::npos || dot < name) dot = output.size();
  return output.substr(0, dot) + "_" + std::to_string(number) + output.substr(dot);
}

std::string AskForFile(const ModuleSet& set) {
  return "the " + std::to_string(set.declarations()) + " declarations fill " +
         std::to_string(set.files()) + " modules of at most " +
         std::to_string(kDeclarationsPerModule) +
         ", each a file of its own: give -o FILE.BAS to write FILE.BAS, FILE_2.BAS and on";
}

// Every module to a file by -o's rules: the first to output, the others beside it, each flushed
// to the disk before any is renamed into place.
void WriteModuleFiles(ModuleSet& set, std::string_view library, const std::string& output,
                      const std::string& dll, const platform::FileIdentity& input) {
  platform::OutputHost host;
  std::vector<std::unique_ptr<OutputFile>> files;
  std::vector<std::string> paths;
  for (std::size_t file = 0; file < set.files(); ++file) {
    paths.push_back(file == 0 ? output : NumberedBeside(output, file + 1));
    files.push_back(OpenOutput(host, paths.back(), input));
    if (file == 0 && !files[0]->replacing() && set.files() > 1) {
      throw Failure("cannot write " + ShownWhole(output) + ": it is not a regular file, and " +
                    AskForFile(set));
    }
  }
  set.NameModules(StemOf(files[0]->replacing() ? output : dll));
  for (std::size_t file = 0; file < files.size(); ++file) {
    WriteOut(*files[file], paths[file],
             [&](const Writer& write) { set.Write(file, library, write); });
  }
  for (std::size_t file = 0; file < files.size(); ++file)
    RenameIntoPlace(*files[file], paths[file]);
}

// The path a module's Lib quotes, as given, in the form Visual Basic reads it; a Failure says
// why it cannot be.
std::string ModuleLibraryPath(const std::string& given) {
  if (given.empty()) throw Failure("it is empty");
  if (given.find('"') != std::string::npos) {
    throw Failure("it holds a quotation mark, which would end the Lib string");
  }
  if (std::any_of(given.begin(), given.end(),
                  [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; })) {
    throw Failure("it holds a control character");
  }
  std::string refused;
  const std::optional<std::string> path = platform::LibraryNameOf(given, refused);
  if (!path) {
    throw Failure("it holds '" + ShownWhole(refused) +
                  "', which a module's Lib cannot hold here (on Windows, a character of the "
                  "ANSI code page; elsewhere, ASCII)");
  }
  if (!LibraryFits(*path)) throw Failure("it is too long for one line of a declaration");
  return *path;
}

// The module in place of the listing: the file checked first, the library path after, and both
// before any output is opened.
int WriteModules(const Arguments& arguments) {
  const std::string& library = *arguments.library;
  const std::string given = arguments.libraryPath.value_or(std::string(FileNameOf(library)));
  platform::InputFile input;
  std::optional<ModuleSet> set;
  try {
    OpenInput(input, library);
    set.emplace(input.bytes(), *arguments.dialect);
  } catch (const Failure& fault) {
    Say(ShownWhole(library) + ": " + fault.what());
    return kFailed;
  }
  std::string path;
  try {
    path = ModuleLibraryPath(given);
  } catch (const Failure& fault) {
    Say("cannot use " + ShownWhole(given) + " as the library path" +
        (arguments.libraryPath ? ": " + std::string(fault.what())
                               : " (the DLL's file name): " + std::string(fault.what()) +
                                     "; give the name Visual Basic is to load the DLL by with "
                                     "--as"));
    return kFailed;
  }
  try {
    if (arguments.output) {
      WriteModuleFiles(*set, path, *arguments.output, library, input.identity());
    } else {
      if (set->files() > 1) throw Failure("cannot write standard output: " + AskForFile(*set));
      set->NameModules(StemOf(library));
      WriteToStandardOutput([&](const Writer& write) { set->Write(0, path, write); });
    }
  } catch (const Failure& fault) {
    Say(fault.what());
    return kFailed;
  }
  for (const std::string& note : set->Notes()) Say(ShownWhole(library) + ": " + note);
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
    return arguments.dialect != nullptr ? WriteModules(arguments) : Run(arguments);
  } catch (const std::bad_alloc&) {
    Say(ShownWhole(*arguments.library) + ": out of memory");
    return kFailed;
  }
}
