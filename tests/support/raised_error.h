// The run-time error that an action raises, or 0 when it raises none.
#pragma once

#include <cstdint>

#include "textio/run_time_error.h"

namespace kavronel::support {

inline std::uint16_t ErrorOf(auto&& action) {
  try {
    action();
  } catch (const textio::RunTimeError& error) {
    return error.number;
  }
  return 0;
}

}  // namespace kavronel::support
