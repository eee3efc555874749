// The command line: the conversion takes no arguments. --help and --version answer on standard
// output; anything else is a one-line mistake on standard error that names the argument. Neither
// opens a file.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/listing.h"
#include "support/run_binary.h"
#include "support/run_program.h"
#include "support/temp_drive.h"
#include "support/windows_run.h"

namespace kavronel {
namespace {

using namespace support;

struct Streams {
  RunResult result;
  std::string error;  // standard error
};

std::string Slurp(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

Streams RunWith(const TempDrive& drive, std::vector<std::string> arguments) {
  char outputName[] = "/tmp/kavronel-out-XXXXXX";
  char errorName[] = "/tmp/kavronel-err-XXXXXX";
  const int output = mkstemp(outputName);
  const int error = mkstemp(errorName);
  RunOptions options{drive.Root(), {}, std::nullopt};
  options.arguments = std::move(arguments);
  const pid_t child = StartKavronel(options, [&] {
    dup2(output, STDOUT_FILENO);
    dup2(error, STDERR_FILENO);
  });
  int status = 0;
  waitpid(child, &status, 0);
  close(output);
  close(error);
  Streams streams{EndedWith(status), Slurp(errorName)};
  streams.result.output = Slurp(outputName);
  unlink(outputName);
  unlink(errorName);
  return streams;
}

TEST(Arguments, AnswerOrRefuseAndTouchNothing) {
  struct Case {
    std::vector<std::string> arguments;
    int exitStatus;
    const char* outputStart;  // nullptr: no output at all
    const char* unexpected;   // the argument the usage error names, as shown
  };
  const Case cases[] = {
      {{"--help"}, 0, "Usage: kavronel [-h | --help | --version]\n", nullptr},
      {{"-h"}, 0, "Usage: kavronel [-h | --help | --version]\n", nullptr},
      {{"--version"}, 0, "kavronel 1.", nullptr},
      {{"Temp.EXP"}, 2, nullptr, "Temp.EXP"},
      {{"--helpme"}, 2, nullptr, "--helpme"},
      {{"--"}, 2, nullptr, "--"},
      {{""}, 2, nullptr, ""},
      {{"--help", "--version"}, 2, nullptr, "--version"},
      {{"--version", "x"}, 2, nullptr, "x"},
      {{"frobnicate", "--help"}, 2, nullptr, "frobnicate"},
      // Controls and bytes that are no UTF-8 reach the terminal only as hex, so no control
      // sequence; a character of valid UTF-8 as itself.
      {{"\x1b[2J\x07\x7f\x9b\xc3\xa9\\"}, 2, nullptr, "\\x1B[2J\\x07\\x7F\\x9B\u00e9\\"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.arguments));
    TempDrive drive;
    // A listing that a conversion would turn into a module, and an old module it would cut.
    drive.Put(kListingPath, DosLines({"Library export table", "Exports from C:\\MATHX.DLL",
                                      "ordinal hint name", "", "1 0 AddNumbers (A000)", ""}));
    drive.Put("MATHX.BAS", "old");
    const Streams streams = RunWith(drive, c.arguments);
    EXPECT_EQ(streams.result.exitStatus, c.exitStatus);
    EXPECT_EQ(drive.Get("MATHX.BAS"), "old");
    if (c.outputStart != nullptr) {
      EXPECT_TRUE(streams.result.output.starts_with(c.outputStart)) << streams.result.output;
      EXPECT_TRUE(streams.result.output.ends_with("\n"));
      EXPECT_EQ(streams.error, "");
    } else {
      EXPECT_EQ(streams.result.output, "");
      EXPECT_EQ(streams.error, "kavronel: unexpected argument '" + std::string(c.unexpected) +
                                   "' (it takes none); usage: kavronel [-h | --help | --version]; "
                                   "try 'kavronel --help'\n");
    }
  }
}

TEST(Arguments, HelpNamesTheDrivesAndTheManual) {
  TempDrive drive;
  const std::string help = RunWith(drive, {"--help"}).result.output;
  for (const char* part : {"C:\\Temp\\Temp.EXP", "KAVRONEL_DRIVE_", "man kavronel"}) {
    EXPECT_NE(help.find(part), std::string::npos) << part;
  }
}

// --help of both programs, as each host's build gives it, on an 80-column terminal or a
// default console window: no line wraps.
TEST(Arguments, EveryHelpLineOfBothProgramsFitsIn80Columns) {
  TempDrive drive;
  std::vector<std::pair<std::string, std::string>> helps{
      {"kavronel", RunWith(drive, {"--help"}).result.output},
      {"kavronel-exports", RunProgram(KAVRONEL_EXPORTS_BINARY, {"--help"}).output}};
  for (const char* program : {"kavronel.exe", "kavronel-exports.exe"}) {
    if (const auto command = WineCommand(program)) {
      helps.emplace_back(program, RunProgram((*command)[0], {(*command)[1], "--help"}).output);
    }
  }
  for (const auto& [program, help] : helps) {
    std::istringstream lines(help);
    std::size_t count = 0;
    for (std::string line; std::getline(lines, line); ++count) {
      if (line.ends_with('\r')) line.pop_back();
      EXPECT_LE(line.size(), 80u) << program << ": " << line;
    }
    EXPECT_GT(count, 5u) << program << ": " << help;
  }
}

}  // namespace
}  // namespace kavronel
