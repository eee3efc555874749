// Which host directory stands for the root of each drive.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace kavronel::platform {

inline constexpr std::uint8_t kDriveC = 3;  // 1 = A:

// The directory named by KAVRONEL_DRIVE_<L> for drive (1 = A:), the current working directory
// for an unset C:, or none when the drive is invalid: unset, or not an existing directory.
std::optional<std::string> DriveDirectory(std::uint8_t drive);

// Why drive (1 = A:) is invalid, in plain words, the variable's value shown as messages show
// outside bytes.
std::string WhyNoDrive(std::uint8_t drive);

}  // namespace kavronel::platform
