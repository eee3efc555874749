// Which host directory stands for the root of each drive: the one that KAVRONEL_DRIVE_<L> names,
// else what the host makes of an unset letter (drive_host.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/host_path.h"

namespace kavronel::platform {

// Drives are numbered 1 = A: to 26 = Z:; the current one is C: wherever the drives are mapped.
inline constexpr std::uint8_t kDriveCount = 26;
inline constexpr std::uint8_t kDriveC = 3;

constexpr bool IsDriveNumber(std::uint8_t drive) { return drive >= 1 && drive <= kDriveCount; }
constexpr char DriveLetter(std::uint8_t drive) { return static_cast<char>('A' + drive - 1); }

// The value of drive's variable; none when it is unset or empty.
std::optional<HostPath> MappedDirectory(std::uint8_t drive);

// The path the host's calls take for drive's root, without a closing separator; none when the
// drive is invalid: out of range, an unset letter the host has no drive for, or no existing
// directory.
std::optional<HostPath> DriveRoot(std::uint8_t drive);

// Why drive is invalid, in plain words, the variable's value shown as messages show outside
// bytes; "" for a number out of range.
std::string WhyNoDrive(std::uint8_t drive);

}  // namespace kavronel::platform
