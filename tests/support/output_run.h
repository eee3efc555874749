// Runs the built kavronel with its standard output on a descriptor the test chose (a pipe, a
// device) and lets the test act on the process while it runs.
#pragma once

#include <sys/types.h>

#include <functional>

#include "support/run_binary.h"

namespace kavronel::testing {

// Standard input is /dev/null, and the file-size limit of the options applies. While the
// program runs, whileRunning(pid) is called over and over until it gives false; then the program
// is waited for. The output stays with the test.
RunResult RunKavronelWithOutput(const RunOptions& options, int outputFd,
                                const std::function<bool(pid_t)>& whileRunning = nullptr);

// The same with standard output a pipe, read to its end: the output is there whatever limit the
// program runs under.
RunResult RunKavronelThroughPipe(const RunOptions& options);

// Whether the process has a handler of its own for the signal (the caught mask in /proc).
bool CatchesSignal(pid_t pid, int signal);

}  // namespace kavronel::testing
