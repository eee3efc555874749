// The frame of the run: the start sequence, the entry into the conversion, the failure reports,
// the key prompt and every end of the run.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/console/console.h"
#include "platform/console/video.h"
#include "platform/dos/dos.h"
#include "runtime/conversion.h"
#include "runtime/run_state.h"
#include "runtime/service_calls.h"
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
  ConversionServices services() { return {calls_, space_, files_, printer_}; }
  textio::StringSpace& space() { return space_; }
  textio::TextFiles& files() { return files_; }
  textio::Printer& printer() { return printer_; }
  ServiceCalls& calls() { return calls_; }

  const RunState& state() const { return state_; }
  // What the host saw of the failure the run reported first, in plain words; "" when that
  // failure was not the host's, or there was none. Its line goes out after the run has ended.
  const std::string& hostSaw() const { return hostSaw_; }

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
  ServiceCalls calls_{state_, console_, files_};
  bool consoleSetUp_ = false;
  std::string hostSaw_;
};

}  // namespace kavronel::runtime
