// Writing bytes whole to any descriptor: disk files, devices, the terminal and standard output
// (the screen's drawing, stream output, reports, the hand-back after a signal) all go through
// here.
#pragma once

#include <cstddef>

namespace kavronel::platform {

// Writes every byte, going on after an interruption and waiting (poll) while a descriptor that
// its caller left non-blocking cannot take more; gives the count written before another failure.
// Async-signal-safe.
std::size_t WriteAllTo(int descriptor, const char* bytes, std::size_t count);

// Waits until the descriptor can take bytes again after a write said it would block.
// Async-signal-safe.
void WaitUntilWritable(int descriptor);

}  // namespace kavronel::platform
