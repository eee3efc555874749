#include "support/run_binary.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>

extern char** environ;

namespace kavronel::testing {

std::vector<std::string> ChildEnvironment(const RunOptions& options) {
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string variable = *entry;
    if (variable.starts_with("KAVRONEL_DRIVE_") || variable.starts_with("NO87=")) continue;
    environment.push_back(variable);
  }
  environment.push_back("KAVRONEL_DRIVE_C=" + options.driveC);
  for (const auto& [name, value] : options.environment) environment.push_back(name + "=" + value);
  return environment;
}

pid_t StartKavronel(const RunOptions& options, const std::function<void()>& placeStreams) {
  const std::vector<std::string> environment = ChildEnvironment(options);
  std::vector<char*> envp;
  for (const std::string& variable : environment) {
    envp.push_back(const_cast<char*>(variable.c_str()));
  }
  envp.push_back(nullptr);
  std::vector<std::string> command = options.command;
  if (command.empty()) command.push_back(KAVRONEL_BINARY);
  std::vector<char*> argv;
  for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);

  const pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    placeStreams();
    if (options.fileSizeLimit) {
      const rlimit limit{static_cast<rlim_t>(*options.fileSizeLimit),
                         static_cast<rlim_t>(*options.fileSizeLimit)};
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  return child;
}

RunResult EndedWith(int status) {
  RunResult result;
  if (WIFEXITED(status)) result.exitStatus = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  return result;
}

RunResult RunKavronel(const RunOptions& options) {
  char outputName[] = "/tmp/kavronel-stdout-XXXXXX";
  const int outputFd = mkstemp(outputName);
  if (outputFd < 0) throw std::runtime_error("mkstemp failed");

  const pid_t child = StartKavronel(options, [&] {
    const int input = open("/dev/null", O_RDONLY);
    dup2(input, STDIN_FILENO);
    dup2(outputFd, STDOUT_FILENO);
    int pipeEnds[2];
    if (options.outputClosed && pipe(pipeEnds) == 0) {
      close(pipeEnds[0]);
      dup2(pipeEnds[1], STDOUT_FILENO);
      close(pipeEnds[1]);
    }
  });
  int status = 0;
  waitpid(child, &status, 0);
  close(outputFd);

  RunResult result = EndedWith(status);
  std::ifstream in(outputName, std::ios::binary);
  result.output.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  unlink(outputName);
  return result;
}

}  // namespace kavronel::testing
