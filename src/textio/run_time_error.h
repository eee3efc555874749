// A run-time error travels as an exception from the service that finds it to the run frame, the
// only place that catches it.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace kavronel::textio {

// The message number of the failure: a run-time error number (1..255, high byte 0) or a fault
// number of class 0x90 or 0x98.
// hostSaw: what the host saw, when the failure is the host's, in plain words.
struct RunTimeError {
  std::uint16_t number;
  std::string hostSaw;
};

[[noreturn]] inline void RaiseError(std::uint16_t number) { throw RunTimeError{number, {}}; }
[[noreturn]] inline void RaiseError(std::uint16_t number, std::string hostSaw) {
  throw RunTimeError{number, std::move(hostSaw)};
}

// Run-time error numbers raised by the services.
inline constexpr std::uint16_t kIllegalFunctionCall = 5;
inline constexpr std::uint16_t kOutOfMemory = 7;
inline constexpr std::uint16_t kDivisionByZero = 11;
inline constexpr std::uint16_t kOutOfStringSpace = 14;
inline constexpr std::uint16_t kDeviceTimeout = 24;
inline constexpr std::uint16_t kDeviceFault = 25;
inline constexpr std::uint16_t kOutOfPaper = 27;
inline constexpr std::uint16_t kBadFileNameOrNumber = 52;
inline constexpr std::uint16_t kFileNotFound = 53;
inline constexpr std::uint16_t kBadFileMode = 54;
inline constexpr std::uint16_t kFileAlreadyOpen = 55;
inline constexpr std::uint16_t kDeviceIoError = 57;
inline constexpr std::uint16_t kDiskFull = 61;
inline constexpr std::uint16_t kInputPastEndOfFile = 62;
inline constexpr std::uint16_t kBadFileName = 64;
inline constexpr std::uint16_t kTooManyFiles = 67;
inline constexpr std::uint16_t kDeviceUnavailable = 68;
inline constexpr std::uint16_t kPermissionDenied = 70;
inline constexpr std::uint16_t kDiskNotReady = 71;
inline constexpr std::uint16_t kDiskMediaError = 72;
inline constexpr std::uint16_t kPathFileAccessError = 75;
inline constexpr std::uint16_t kPathNotFound = 76;
inline constexpr std::uint16_t kFeatureRemoved = 80;

}  // namespace kavronel::textio
