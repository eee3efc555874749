// The run's side of each service call of the conversion: where the call is made, and the normal
// end of the run.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/console/console.h"
#include "runtime/run_state.h"
#include "textio/print.h"
#include "textio/run_time_error.h"
#include "textio/text.h"
#include "textio/text_files.h"

namespace kavronel::runtime {

// Thrown by every end that is not a run-time error (EndProgram, a fatal fault, a system too
// old); caught only by the frame, which then ends the run.
struct RunEnded {};

class ServiceCalls final {
 public:
  ServiceCalls(RunState& state, platform::Console& console, textio::TextFiles& files)
      : state_(state), divisionFault_(console.DivisionFault()), files_(files) {}

  // A service call of the conversion at this position begins; a failure inside it is reported
  // at that position. A division fault caught since the last call is raised here.
  // Inline, as the conversion makes one call per character of a name.
  void Enter(std::uint16_t position) {
    state_.serviceCall = position;
    if (divisionFault_.load(std::memory_order_relaxed) && divisionFault_.exchange(false)) {
      textio::RaiseError(textio::kDivisionByZero);
    }
  }
  // The normal end: every file closed, nothing written, exit status 0.
  [[noreturn]] void EndProgram();

 private:
  RunState& state_;
  std::atomic<bool>& divisionFault_;
  textio::TextFiles& files_;
};

// What the conversion's services forward to.
struct ConversionServices {
  ServiceCalls& calls;
  textio::StringSpace& space;
  textio::TextFiles& files;
  textio::Printer& printer;
};

}  // namespace kavronel::runtime
