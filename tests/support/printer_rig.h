// A printer on fake platform services: the screen, standard output and the files of one test.
#pragma once

#include "support/fake_console.h"
#include "support/fake_dos.h"
#include "support/fake_video.h"
#include "textio/print.h"

namespace kavronel::support {

struct PrinterRig {
  explicit PrinterRig(int columns = 80, int rows = 25, platform::ScreenPosition start = {1, 0})
      : video(columns, rows, start) {}

  FakeVideo video;
  FakeConsole console;
  FakeDos dos;
  textio::StringSpace space;
  textio::TextFiles files{dos, space};
  textio::Printer printer{video, console, files};
};

}  // namespace kavronel::support
