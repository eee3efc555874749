// The state of the run: what is being reported, how the process will end, and who the conversion
// module is.
#pragma once

#include <cstdint>
#include <string_view>

namespace kavronel::runtime {

// Where a failure arose: the code base of the conversion module for this run, and the position,
// within its code, of the service call inside which it arose.
struct FailureLocation {
  std::uint16_t codeBase = 0;
  std::uint16_t position = 0;
};

inline constexpr std::uint8_t kExitNormal = 0;
inline constexpr std::uint8_t kExitFailure = 255;

struct RunState {
  std::uint16_t pendingError = 0;  // message number of the failure being reported; 0 = none
  std::uint8_t exitStatus = kExitNormal;
  bool conversionRunning = false;
  bool inputRedirected = false;
  bool outputRedirected = false;
  // The break setting stands for the interrupt-key and fault dispositions found at start: taken
  // over by the run handlers, put back at the end.
  bool breakSettingKept = false;
  // The module's name field: exactly eight characters, written whole in every report.
  static constexpr std::string_view kModuleName = "KAVRONEL";
  std::uint16_t codeBase = 0;
  std::uint16_t serviceCall = 0;  // position of the service call of the conversion in progress
  FailureLocation failureLocation;
};

static_assert(RunState::kModuleName.size() == 8);

}  // namespace kavronel::runtime
