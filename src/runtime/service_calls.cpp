/*
 * Ends the run by exception; a failing close raises its own error instead.
 */
#include "runtime/service_calls.h"

namespace kavronel::runtime {

void ServiceCalls::EndProgram() {
  state_.pendingError = 0;
  files_.CloseAllFiles();
  throw RunEnded{};
}

}  // namespace kavronel::runtime
