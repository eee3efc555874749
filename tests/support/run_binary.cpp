#include "support/run_binary.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

extern char** environ;

namespace kavronel::support {
namespace {

std::vector<std::string> ChildEnvironment(const RunOptions& options) {
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string variable = *entry;
    if (variable.starts_with("KAVRONEL_DRIVE_") || variable.starts_with("NO87=")) continue;
    // A variable of the options stands instead of the test's own.
    const std::string name = variable.substr(0, variable.find('='));
    if (std::any_of(options.environment.begin(), options.environment.end(),
                    [&](const auto& option) { return option.first == name; })) {
      continue;
    }
    environment.push_back(variable);
  }
  environment.push_back("KAVRONEL_DRIVE_C=" + options.driveC);
  for (const auto& [name, value] : options.environment) environment.push_back(name + "=" + value);
  return environment;
}

// Reads what the pipe holds into output, waiting at most timeoutMs (-1: until there is
// something); gives false once the pipe is at its end.
bool ReadSome(int pipeEnd, std::string& output, int timeoutMs) {
  pollfd ready{pipeEnd, POLLIN, 0};
  // A timeout is not the end of the pipe, so it gives true and the caller tries again. The end is
  // a read of 0, which comes once no process holds the writing end.
  if (poll(&ready, 1, timeoutMs) <= 0) return true;
  char bytes[4096];
  const ssize_t count = read(pipeEnd, bytes, sizeof bytes);
  if (count <= 0) return false;
  output.append(bytes, static_cast<std::size_t>(count));
  return true;
}

// The whole of a file the child wrote, which then goes.
std::string TakeFile(const char* fileName) {
  std::ifstream in(fileName, std::ios::binary);
  std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  unlink(fileName);
  return bytes;
}

}  // namespace

pid_t StartKavronel(const RunOptions& options, const std::function<void()>& placeStreams) {
  // The pointers in envp and argv lead into these strings and those of the options, so none of
  // them may change before the exec.
  const std::vector<std::string> environment = ChildEnvironment(options);
  std::vector<char*> envp;
  for (const std::string& variable : environment) {
    envp.push_back(const_cast<char*>(variable.c_str()));
  }
  envp.push_back(nullptr);
  std::vector<char*> argv;
  // The first word is also the path given to execve, which does not search PATH.
  if (options.command.empty()) argv.push_back(const_cast<char*>(KAVRONEL_BINARY));
  for (const std::string& word : options.command) argv.push_back(const_cast<char*>(word.c_str()));
  for (const std::string& argument : options.arguments) {
    argv.push_back(const_cast<char*>(argument.c_str()));
  }
  argv.push_back(nullptr);

  const pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    placeStreams();
    // Set in the child only, so the test keeps its own limit. The hard limit drops with the soft
    // one, and an unprivileged program cannot raise it again.
    if (options.fileSizeLimit) {
      const rlimit limit{static_cast<rlim_t>(*options.fileSizeLimit),
                         static_cast<rlim_t>(*options.fileSizeLimit)};
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    if (options.beforeExec) options.beforeExec();
    execve(argv[0], argv.data(), envp.data());
    // Reached only if the exec failed. _exit keeps the copied test process from running exit
    // handlers or flushing inherited buffers a second time; the caller sees exit status 127.
    _exit(127);
  }
  return child;
}

// A normal exit leaves signal at 0, and an end by signal leaves exitStatus at -1.
RunResult EndedWith(int status) {
  RunResult result;
  if (WIFEXITED(status)) result.exitStatus = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  return result;
}

RunResult RunKavronel(const RunOptions& options) {
  char errorName[] = "/tmp/kavronel-stderr-XXXXXX";
  const int error = mkstemp(errorName);
  if (error < 0) throw std::runtime_error("mkstemp failed");
  char fileName[] = "/tmp/kavronel-stdout-XXXXXX";
  int output = options.outputDescriptor;  // what the child writes to
  int readEnd = -1;                       // the test's end of a pipe
  if (options.output == OutputTo::kFile) {
    output = mkstemp(fileName);
    if (output < 0) throw std::runtime_error("mkstemp failed");
  } else if (options.output != OutputTo::kDescriptor) {
    int ends[2];
    if (pipe(ends) != 0) throw std::runtime_error("pipe failed");
    output = ends[1];
    if (options.output == OutputTo::kClosedPipe) {
      close(ends[0]);
    } else {
      readEnd = ends[0];
    }
  }

  const pid_t child = StartKavronel(options, [&] {
    if (readEnd >= 0) close(readEnd);
    const int input = open("/dev/null", O_RDONLY);
    dup2(input, STDIN_FILENO);
    dup2(output, STDOUT_FILENO);
    dup2(error, STDERR_FILENO);
  });
  if (options.output != OutputTo::kDescriptor) close(output);
  close(error);

  std::string bytes;
  bool watching = static_cast<bool>(options.whileRunning);
  bool reading = readEnd >= 0;
  int status = 0;
  for (bool ended = false; !ended;) {
    if (watching) watching = options.whileRunning(child);
    if (reading) reading = ReadSome(readEnd, bytes, watching ? 0 : -1);
    if (watching || reading) {
      ended = waitpid(child, &status, WNOHANG) == child;
    } else {
      ended = waitpid(child, &status, 0) == child;
    }
  }
  while (reading) reading = ReadSome(readEnd, bytes, -1);
  if (readEnd >= 0) close(readEnd);

  RunResult result = EndedWith(status);
  if (options.output == OutputTo::kFile) bytes = TakeFile(fileName);
  result.output = std::move(bytes);
  result.error = TakeFile(errorName);
  return result;
}

bool CatchesSignal(pid_t pid, int signal) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (!line.starts_with("SigCgt:")) continue;
    // The mask is hexadecimal with signal n at bit n - 1: SIGINT, 2, is bit 1, so a mask of 2
    // gives true. A process that is gone has no status file, and the answer is false.
    const unsigned long long caught = std::stoull(line.substr(7), nullptr, 16);
    return (caught >> (signal - 1) & 1) != 0;
  }
  return false;
}

}  // namespace kavronel::support
