// The moments at which the console's gathered output is handed to the host. Between them the
// bytes for standard output, and the drawing of the screen, wait in memory; at each of them they
// go out whole, so every destination receives its bytes in the order that one write per byte
// would give, in far fewer writes.
#pragma once

namespace kavronel::platform {

enum class FlushPoint {
  // 64 KiB are waiting; checked at the end of each print, so a write ends where a print does.
  kPendingFull,
  // Something else is about to be written to where standard output goes: a module buffer written
  // out to the same file (by identity), or a device write that reaches the terminal. The failure
  // report and the key prompt need no flush of their own: they are written through the same
  // gathered output, behind what was printed before them.
  kSameDestination,
  // The program is about to wait for input that is no regular file: the key, or a listing that is
  // a pipe or a device, whose other end may wait for what was printed.
  kWaitForInput,
  // The run ends: normally, by a failure, or by a signal that it can catch.
  kEnd,
  // A job-control stop; what the user sees while the program stands still is up to date.
  kStop,
  // The screen has had 64 KiB of printed text since it was last brought up to date, so a long run
  // still scrolls visibly.
  kScreenRefresh,
};

}  // namespace kavronel::platform
