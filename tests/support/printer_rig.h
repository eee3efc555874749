// A printer on fake platform services: the screen (a fake one unless the test names another),
// standard output and the files of one test.
#pragma once

#include <utility>

#include "support/fake_console.h"
#include "support/fake_dos.h"
#include "support/fake_video.h"
#include "textio/print.h"

namespace kavronel::support {

template <class Screen = FakeVideo>
struct PrinterRig {
  // The arguments make the screen.
  template <class... ScreenArguments>
  explicit PrinterRig(ScreenArguments&&... arguments)
      : video(std::forward<ScreenArguments>(arguments)...) {}

  Screen video;
  FakeConsole console;
  FakeDos dos;
  textio::StringSpace space;
  textio::TextFiles files{dos, space};
  textio::Printer printer{video, console, files};
};

}  // namespace kavronel::support
