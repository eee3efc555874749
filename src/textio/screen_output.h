// Printed text drawn on the text screen at the print position, with wrap at the right edge, the
// control codes of the console, and line ends that scroll only the text area (rows 1..R-1).
#pragma once

#include <string_view>

#include "platform/console/video.h"
#include "textio/output.h"

namespace kavronel::textio {

class ScreenOutput final {
 public:
  explicit ScreenOutput(platform::Video& video) : video_(video) {}

  // The console set-up: W, R and the print position from the screen.
  void SetUp();

  int Width() const { return width_; }
  int Column() const { return column_; }
  // The bytes as printed text: control codes act, every other byte is a character.
  void Write(std::string_view bytes);
  void EndLine() { NewLine(); }

  // Every screen operation starts here: the first one switches the cursor off.
  void Use();
  void Clear();
  // Bytes that the system writes to the console: CR and LF move, the rest are characters.
  void WriteThroughSystem(std::string_view bytes);
  // After every write: the cursor record follows the print position, the drawing goes out.
  void Finish();
  bool Used() const { return used_; }
  // The cursor shown again at the print position and the screen handed back; only once used.
  void Restore();

 private:
  void Draw(std::string_view characters);  // no control codes among them
  void Control(char code);
  void NewLine();
  int TextAreaRows() const { return rows_ - 1; }

  platform::Video& video_;
  int width_ = 80;
  int rows_ = 25;
  int row_ = 1;
  int column_ = 0;  // 0..W; W when the line is filled to its last column
  bool used_ = false;
  bool scrollPending_ = false;  // the cursor stood on row R at set-up
};

}  // namespace kavronel::textio
