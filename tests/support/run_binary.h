// Runs the built kavronel as a child process on a temporary drive, with standard output going
// to a file, and gives back what a user would see of it.
#pragma once

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kavronel::testing {

struct RunOptions {
  std::string driveC;                                            // KAVRONEL_DRIVE_C
  std::vector<std::pair<std::string, std::string>> environment;  // further variables
  std::optional<long> fileSizeLimit;  // RLIMIT_FSIZE of the child, in bytes
  bool outputClosed = false;          // standard output a pipe that nobody reads
  // The program and its leading arguments (kavronel.exe under Wine); empty: the built kavronel.
  std::vector<std::string> command = {};
};

struct RunResult {
  int exitStatus = -1;  // -1 when the child did not exit normally
  int signal = 0;       // the signal that ended the child, if any
  std::string output;   // every byte of standard output
};

// Standard input is /dev/null, standard output a file; the environment is the test's, with
// every KAVRONEL_DRIVE_* and NO87 taken out before the options are put in.
RunResult RunKavronel(const RunOptions& options);

// The child's environment for options: the test's own, cleaned as above.
std::vector<std::string> ChildEnvironment(const RunOptions& options);

// Starts the built kavronel with the options' environment and file-size limit; in the child,
// placeStreams puts standard input and output where the test wants them before the exec.
pid_t StartKavronel(const RunOptions& options, const std::function<void()>& placeStreams);

// How the child ended, from its wait status (no output).
RunResult EndedWith(int status);

}  // namespace kavronel::testing
