// A terminal emulated in memory (libvterm): feed it the bytes a program sent to its terminal and
// read back what a user would see.
#pragma once

#include <string>
#include <string_view>

#include "platform/console/video.h"

struct VTerm;
struct VTermScreen;

namespace kavronel::support {

class VtermScreen {
 public:
  VtermScreen(int columns, int rows);
  ~VtermScreen();
  VtermScreen(const VtermScreen&) = delete;
  VtermScreen& operator=(const VtermScreen&) = delete;

  void Feed(std::string_view bytes);

  // The text of a row (1..R) in UTF-8, one character per cell (a wide one fills two), an empty
  // cell as a space.
  std::string RowText(int row) const;
  // The row without its trailing spaces.
  std::string TrimmedRowText(int row) const;
  // Row 1.., column 0.. as the printing services count them.
  platform::ScreenPosition CursorPosition() const;
  bool CursorVisible() const { return events_.cursorVisible; }
  int Bells() const { return events_.bells; }

  // What the terminal reported through its callbacks.
  struct Events {
    bool cursorVisible = true;
    int bells = 0;
  };

 private:
  VTerm* terminal_;
  VTermScreen* screen_;
  int columns_;
  Events events_;
};

}  // namespace kavronel::support
