// The moments at which the console's gathered output is handed to the host. Between them the
// bytes for standard output, and the drawing of the screen, wait in memory; at each of them they
// go out whole, so every destination receives its bytes in the order that one write per byte
// would give, in far fewer writes. The moments:
// - 64 KiB are waiting; checked at the end of each print, so a write ends where a print does.
// - Something else is about to be written to where standard output goes: a module buffer written
//   out to the same file (by identity), or a device write that reaches the terminal. The failure
//   report and the key prompt need no flush of their own: they are written through the same
//   gathered output, behind what was printed before them.
// - The program is about to wait for input that is no regular file: the key, or a listing that
//   is a pipe or a device, whose other end may wait for what was printed.
// - The run ends: normally, by a failure, or by a signal that it can catch.
// - The screen has had 64 KiB of printed text since it was last brought up to date, so a long run
//   still scrolls visibly.
#pragma once

#include <cstddef>

namespace kavronel::platform {

// The bytes that make a flush when they are pending, and that make a screen refresh when printed.
inline constexpr std::size_t kFlushBytes = 64 * 1024;

// What a host's gathered output brings up to date at a flush, before anything else goes out: the
// screen, whose grid the terminal or console is then made to show.
class RefreshedScreen {
 public:
  virtual void Refresh() = 0;

 protected:
  ~RefreshedScreen() = default;
};

// What the screen needs of a host's gathered output: to be refreshed at each of its flush points,
// and to call one.
class GatheredOutput {
 public:
  virtual void AttachScreen(RefreshedScreen* screen) = 0;  // none: no screen to refresh
  // One of the moments above has come.
  virtual void Flush() = 0;

 protected:
  ~GatheredOutput() = default;
};

}  // namespace kavronel::platform
