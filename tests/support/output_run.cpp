/*
 * Starts the program with its input and output redirected, then collects its exit status exactly
 * once. One way leaves the output with the caller's descriptor and polls a callback; the other
 * reads a pipe to its end before waiting.
 */
#include "support/output_run.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <stdexcept>
#include <string>

namespace kavronel::testing {
namespace {

// A closeInChild of -1 means that there is nothing to close. For a pipe it is the read end, which
// the writing program must not hold open itself.
pid_t Start(const RunOptions& options, int outputFd, int closeInChild) {
  return StartKavronel(options, [&] {
    if (closeInChild >= 0) close(closeInChild);
    const int input = open("/dev/null", O_RDONLY);
    dup2(input, STDIN_FILENO);
    dup2(outputFd, STDOUT_FILENO);
  });
}

}  // namespace

RunResult RunKavronelWithOutput(const RunOptions& options, int outputFd,
                                const std::function<bool(pid_t)>& whileRunning) {
  const pid_t child = Start(options, outputFd, -1);
  int status = 0;
  bool ended = false;
  if (whileRunning) {
    while (!ended && whileRunning(child)) ended = waitpid(child, &status, WNOHANG) == child;
  }
  // Once the loop has collected the child, a second wait would fail, so this runs only when the
  // callback stopped first or there was none.
  if (!ended) waitpid(child, &status, 0);
  return EndedWith(status);
}

RunResult RunKavronelThroughPipe(const RunOptions& options) {
  int ends[2];
  if (pipe(ends) != 0) throw std::runtime_error("pipe failed");
  const pid_t child = Start(options, ends[1], ends[0]);
  // The parent's write end must go before reading, or the read would never see the end of the
  // pipe.
  close(ends[1]);
  std::string output;
  char bytes[4096];
  ssize_t count;
  // Reading comes before waiting: a child that fills the pipe blocks until it is drained, and both
  // would hang.
  while ((count = read(ends[0], bytes, sizeof bytes)) > 0) {
    output.append(bytes, static_cast<std::size_t>(count));
  }
  close(ends[0]);
  int status = 0;
  waitpid(child, &status, 0);
  RunResult result = EndedWith(status);
  result.output = std::move(output);
  return result;
}

bool CatchesSignal(pid_t pid, int signal) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (!line.starts_with("SigCgt:")) continue;
    const unsigned long long caught = std::stoull(line.substr(7), nullptr, 16);
    // Signal n is bit n - 1 of the hexadecimal mask, so signal 2 is caught when the mask has 0x2
    // set.
    return (caught >> (signal - 1) & 1) != 0;
  }
  return false;
}

}  // namespace kavronel::testing
