// kavronel-exports: writes the export listing of a PE DLL in the form kavronel converts.
#include <cstdio>
#include <new>
#include <optional>
#include <string>
#include <string_view>

#include "exports/export_table.h"
#include "exports/host_files.h"
#include "exports/library_path.h"
#include "exports/listing.h"

namespace {

using namespace kavronel::exports;

constexpr int kFailed = 1;
constexpr int kUsageError = 2;

constexpr std::string_view kUsage =
    "usage: kavronel-exports [--as PATH] [--vb-names] [-o FILE] LIBRARY.DLL";

constexpr std::string_view kHelp =
    "Usage: kavronel-exports [--as PATH] [--vb-names] [-o FILE] LIBRARY.DLL\n"
    "Writes the export listing of a PE DLL (32-bit or 64-bit) in the form kavronel converts:\n"
    "  kavronel-exports -o Temp/Temp.EXP mathx.dll && kavronel\n"
    "\n"
    "  --as PATH    the library path the module quotes and takes its path and name from\n"
    "               (default: the DLL's file name in upper case, such as MATHX.DLL);\n"
    "               a DOS name with 8.3 components such as C:\\LIBS\\MATHX.DLL\n"
    "  --vb-names   leave out names that are no Visual Basic identifiers\n"
    "  -o FILE      write the listing to FILE, whole or not at all, not to standard output\n"
    "  -h, --help   show this text\n"
    "  --version    show the version\n"
    "\n"
    "Standard error tells what the listing leaves out and what needs care in Visual Basic.\n"
    "Exit status: 0 written, 1 a bad DLL or library path or a failed write, 2 a usage error.\n"
    "The manual: man kavronel-exports.\n";

struct Arguments {
  std::optional<std::string> libraryPath;
  std::optional<std::string> output;
  std::optional<std::string> library;
  bool vbNamesOnly = false;
};

void Say(std::string_view line) {
  std::fprintf(stderr, "kavronel-exports: %.*s\n", static_cast<int>(line.size()), line.data());
}

int UsageError(const std::string& what) {
  Say(what + "; " + std::string(kUsage));
  return kUsageError;
}

int Print(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : kFailed;
}

// Gives the arguments, or the exit status when the run ends here.
std::optional<int> Parse(int argc, char** argv, Arguments& arguments) {
  bool options = true;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (options && (argument == "-h" || argument == "--help")) return Print(kHelp);
    if (options && argument == "--version") return Print("kavronel-exports " KAVRONEL_VERSION "\n");
  }
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    // An option's value follows it, or for --as also "=" in the same argument.
    auto value = [&](std::optional<std::string>& target, std::string_view option) {
      if (target) return UsageError(std::string(option) + " given twice");
      if (argument.size() > option.size()) {
        target = argument.substr(option.size() + 1);
      } else if (i + 1 < argc) {
        target = argv[++i];
      } else {
        return UsageError(std::string(option) + " needs a value");
      }
      return 0;
    };
    int status = 0;
    if (!options || argument == "-" || argument.empty() || argument[0] != '-') {
      if (arguments.library) return UsageError("more than one LIBRARY.DLL given");
      arguments.library = argument;
    } else if (argument == "--") {
      options = false;
    } else if (argument == "--as" || argument.rfind("--as=", 0) == 0) {
      status = value(arguments.libraryPath, "--as");
    } else if (argument == "-o") {
      status = value(arguments.output, "-o");
    } else if (argument == "--vb-names") {
      arguments.vbNamesOnly = true;
    } else {
      return UsageError("unknown option " + Shown(argument));
    }
    if (status != 0) return status;
  }
  if (!arguments.library) return UsageError("no LIBRARY.DLL given");
  return std::nullopt;
}

int Run(const Arguments& arguments) {
  const std::string& library = *arguments.library;
  const std::string path = arguments.libraryPath.value_or(DefaultLibraryPath(library));
  if (const std::optional<std::string> fault = LibraryPathFault(path)) {
    Say("cannot use " + Shown(path, path.size()) + " as the library path" +
        (arguments.libraryPath ? "" : " (the DLL's file name)") + ": " + *fault +
        "; name the library with --as PATH, a DOS name with 8.3 components such as "
        "C:\\LIBS\\MATHX.DLL");
    return kFailed;
  }

  const FileBytes file = ReadWholeFile(library);
  if (file.fault) {
    Say(Shown(library, library.size()) + ": " + *file.fault);
    return kFailed;
  }
  Listing listing;
  try {
    listing = MakeListing(ReadExportTable(file.bytes), path, arguments.vbNamesOnly);
  } catch (const MalformedImage& fault) {
    Say(Shown(library, library.size()) + ": " + fault.what());
    return kFailed;
  }

  const std::optional<std::string> fault = arguments.output
                                               ? WriteWholeFile(*arguments.output, listing.bytes)
                                               : WriteStandardOutput(listing.bytes);
  if (fault) {
    Say(*fault);
    return kFailed;
  }
  for (const std::string& note : listing.notes) Say(Shown(library, library.size()) + ": " + note);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Arguments arguments;
  if (std::optional<int> status = Parse(argc, argv, arguments)) return *status;
  try {
    return Run(arguments);
  } catch (const std::bad_alloc&) {
    Say("out of memory");
    return kFailed;
  }
}
