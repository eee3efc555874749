/*
 * Runs a program given by its path and returns its exit status, standard output and standard
 * error. Both streams go to temporary files instead of pipes, so the parent can simply wait and
 * read them afterwards, with no risk of the child blocking on a full pipe.
 */
#include "support/run_program.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace kavronel::support {
namespace {

// Owns both the open descriptor and the file's name; a copy would close and delete them twice.
class TempFile {
 public:
  TempFile() : name_("/tmp/kavronel-run-XXXXXX") {
    // mkstemp writes the final name over the X characters in name_, which the later open and
    // unlink rely on.
    descriptor_ = mkstemp(name_.data());
    if (descriptor_ < 0) throw std::runtime_error("mkstemp failed");
  }
  ~TempFile() {
    close(descriptor_);
    unlink(name_.c_str());
  }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  int descriptor() const { return descriptor_; }
  std::string Content() const {
    // Opens the file anew to read from its start, since the child's writes have moved the offset
    // shared with descriptor_.
    std::ifstream in(name_, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

 private:
  std::string name_;
  int descriptor_;
};

}  // namespace

ProgramRun RunProgram(const std::string& binary, const std::vector<std::string>& arguments) {
  std::vector<char*> argv{const_cast<char*>(binary.c_str())};
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  TempFile output;
  TempFile errors;
  const pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    const int input = open("/dev/null", O_RDONLY);
    dup2(input, STDIN_FILENO);
    dup2(output.descriptor(), STDOUT_FILENO);
    dup2(errors.descriptor(), STDERR_FILENO);
    execv(binary.c_str(), argv.data());
    // Leaves without running destructors, so a failed exec does not delete the files the parent is
    // about to read.
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ProgramRun run;
  if (WIFEXITED(status)) run.exitStatus = WEXITSTATUS(status);
  run.output = output.Content();
  run.errors = errors.Content();
  return run;
}

}  // namespace kavronel::support
