// Runs a built program with arguments as a child process and gives back its exit status and
// every byte it wrote to standard output and standard error.
#pragma once

#include <string>
#include <vector>

namespace kavronel::support {

struct ProgramRun {
  int exitStatus = -1;  // -1 when the child did not exit normally
  std::string output;
  std::string errors;
};

// Standard input is /dev/null; the environment is the test's.
ProgramRun RunProgram(const std::string& binary, const std::vector<std::string>& arguments);

}  // namespace kavronel::support
