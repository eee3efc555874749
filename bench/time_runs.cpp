// Times runs of a program that take a few milliseconds each, where a shell's own fork for every
// run would weigh on the figure: prints the wall seconds of them all.
//
// Usage: time_runs COUNT OUTPUT PROGRAM [ARG...] [-- FILE...]
//   Without files, PROGRAM ARG... runs COUNT times; with them, PROGRAM ARG... FILE runs for each
//   file in turn, COUNT times through the list. One run after the other, each with standard input
//   from /dev/null, standard output to OUTPUT (emptied first, as a shell's > does) and standard
//   error to /dev/null. PROGRAM is looked up in PATH. Exit status 0, or 1 when a run could not be
//   started or did not end by itself (its status is not looked at otherwise), 2 on bad usage.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

extern char** environ;

namespace {

bool RunOnce(const std::vector<char*>& argv, const char* output) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output, O_WRONLY | O_CREAT | O_TRUNC,
                                   0666);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t child;
  const int failed = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) return false;
  int status;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return false;
  }
  return WIFEXITED(status);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fputs("usage: time_runs COUNT OUTPUT PROGRAM [ARG...] [-- FILE...]\n", stderr);
    return 2;
  }
  const long count = std::strtol(argv[1], nullptr, 10);
  const char* output = argv[2];
  std::vector<char*> command;
  std::vector<char*> files;
  bool inFiles = false;
  for (int i = 3; i < argc; ++i) {
    if (!inFiles && std::string_view(argv[i]) == "--") {
      inFiles = true;
    } else {
      (inFiles ? files : command).push_back(argv[i]);
    }
  }
  if (count < 1 || command.empty()) {
    std::fputs("time_runs: a count of at least 1 and a program are needed\n", stderr);
    return 2;
  }

  bool allEnded = true;
  const auto start = std::chrono::steady_clock::now();
  for (long round = 0; round < count; ++round) {
    if (files.empty()) {
      command.push_back(nullptr);
      allEnded = RunOnce(command, output) && allEnded;
      command.pop_back();
      continue;
    }
    for (char* file : files) {
      command.push_back(file);
      command.push_back(nullptr);
      allEnded = RunOnce(command, output) && allEnded;
      command.resize(command.size() - 2);
    }
  }
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  std::printf("%.6f\n", elapsed.count());
  return allEnded ? 0 : 1;
}
