// A pseudo-terminal pair of a given size, for tests that draw on the terminal side themselves and
// read what it was sent from the other.
#pragma once

#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <stdexcept>

namespace kavronel::support {

class SizedPty {
 public:
  SizedPty(int columns, int rows) {
    winsize size{};
    size.ws_col = static_cast<unsigned short>(columns);
    size.ws_row = static_cast<unsigned short>(rows);
    if (openpty(&master_, &terminal_, nullptr, nullptr, &size) != 0) {
      throw std::runtime_error("openpty failed");
    }
  }
  ~SizedPty() {
    close(terminal_);
    close(master_);
  }
  SizedPty(const SizedPty&) = delete;
  SizedPty& operator=(const SizedPty&) = delete;

  int Master() const { return master_; }
  int Terminal() const { return terminal_; }

 private:
  int master_ = -1;
  int terminal_ = -1;
};

}  // namespace kavronel::support
