// The run-time errors that DOS answers of the file services turn into.
#pragma once

#include <cstdint>

#include "platform/dos.h"

namespace kavronel::textio {

// What the critical-error handler raises for a critical answer.
std::uint16_t CriticalErrorNumber(platform::Dos& dos, platform::DosAnswer answer);

// Access denied: 70 for a sharing or lock violation, else 75.
std::uint16_t AccessDeniedNumber(platform::Dos& dos);

// A failed or critical read, write, seek or close of an open file.
std::uint16_t FileErrorNumber(platform::Dos& dos, platform::DosAnswer answer, bool characterDevice);

}  // namespace kavronel::textio
