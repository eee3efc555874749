// The frame of the run: the start sequence, the entry into the conversion, the failure reports,
// the key prompt and every end of the run.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/console.h"
#include "platform/dos.h"
#include "platform/video.h"
#include "runtime/conversion.h"
#include "runtime/run_state.h"
#include "textio/print.h"
#include "textio/run_time_error.h"
#include "textio/text.h"
#include "textio/text_files.h"

namespace kavronel::runtime {

class Frame final {
 public:
  Frame(platform::Dos& dos, platform::Video& video, platform::Console& console);
  Frame(const Frame&) = delete;
  Frame& operator=(const Frame&) = delete;

  // The whole run, from the start sequence to the end; gives the exit status.
  int Run(Conversion& conversion);

  // The services the conversion drives.
  textio::StringSpace& space() { return space_; }
  textio::TextFiles& files() { return files_; }
  textio::Printer& printer() { return printer_; }

  // A service call of the conversion at this position begins; a failure inside it is reported
  // at that position. A division fault caught since the last call is raised here.
  // Inline, as the conversion makes one call per character of a name.
  void EnterService(std::uint16_t position) {
    state_.serviceCall = position;
    if (console_.TakeDivisionFault()) textio::RaiseError(textio::kDivisionByZero);
  }
  // The normal end: every file closed, nothing written, exit status 0.
  [[noreturn]] void EndProgram();

  const RunState& state() const { return state_; }

 private:
  void Start(Conversion& conversion);
  void EchoNo87();
  [[noreturn]] void FatalFault(int code);
  void Fail(std::uint16_t number);
  void FailWhileRunning(std::uint16_t number);
  void FailAtStartUp(std::uint16_t number);
  void Report(std::uint16_t number);
  void CloseAllFilesReporting();
  int OpenFileCount();
  void KeyPrompt();
  int EndOfRun();
  void WriteMessage(std::uint16_t number);
  void WriteThroughSystem(std::string_view bytes);

  platform::Console& console_;
  textio::StringSpace space_;
  textio::TextFiles files_;
  textio::Printer printer_;
  RunState state_;
  bool consoleSetUp_ = false;
};

}  // namespace kavronel::runtime
