// Runs the built kavronel as a child process on a temporary drive and gives back what a user
// would see of it: how it ended and what it wrote to standard output.
#pragma once

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kavronel::support {

// Where the child's standard output goes.
enum class OutputTo {
  kFile,        // a temporary file, read back
  kPipe,        // a pipe read to its end: unlike a file, not held to the file-size limit
  kClosedPipe,  // a pipe whose reading end is closed: every write fails
  kDescriptor,  // RunOptions::outputDescriptor, whatever the test opened; nothing is read back
};

struct RunOptions {
  std::string driveC;                                            // KAVRONEL_DRIVE_C
  std::vector<std::pair<std::string, std::string>> environment;  // further variables
  std::optional<long> fileSizeLimit;  // RLIMIT_FSIZE of the child, in bytes
  OutputTo output = OutputTo::kFile;
  int outputDescriptor = -1;
  // Called over and over while the program runs, until it gives false; then the program is
  // waited for.
  std::function<bool(pid_t)> whileRunning = nullptr;
  std::vector<std::string> arguments{};  // after the program's name
  // In the child, after the streams are placed, right before the exec: signal dispositions,
  // limits and the like.
  std::function<void()> beforeExec = nullptr;
  // The program and its leading arguments (kavronel.exe under Wine); empty: the built kavronel.
  std::vector<std::string> command = {};
};

struct RunResult {
  int exitStatus = -1;  // -1 when the child did not exit normally
  int signal = 0;       // the signal that ended the child, if any
  std::string output;   // every byte of standard output (for a file or a pipe)
  std::string error;    // every byte of standard error
};

// Standard input is /dev/null; the environment is the test's, with every KAVRONEL_DRIVE_*, NO87
// and variable of the options taken out before the options' variables are put in.
RunResult RunKavronel(const RunOptions& options);

// Starts the built kavronel with the options' environment and file-size limit; in the child,
// placeStreams puts standard input and output where the test wants them before the exec.
pid_t StartKavronel(const RunOptions& options, const std::function<void()>& placeStreams);

// How the child ended, from its wait status (no output).
RunResult EndedWith(int status);

// Whether the process has a handler of its own for the signal (the caught mask in /proc).
bool CatchesSignal(pid_t pid, int signal);

}  // namespace kavronel::support
