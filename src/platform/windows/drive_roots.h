// Which Windows directory stands for the root of each drive, and where the run stands: with
// KAVRONEL_DRIVE_C set, the current drive is C: and every drive stays at its root, as on POSIX;
// without it the process's own drive and directories count.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace kavronel::platform {

// The "\\?\" path of the directory that drive (1 = A:) stands for, without a closing '\': the
// directory named by KAVRONEL_DRIVE_<L>, else the Windows drive of that letter. None when that
// is not an existing directory.
std::optional<std::wstring> DriveRoot(std::uint8_t drive);

// Why drive (1 = A:) is invalid, in plain words, the variable's value in UTF-8 shown as messages
// show outside bytes.
std::string WhyNoDrive(std::uint8_t drive);

std::uint8_t CurrentDriveNumber();  // 0 = A:

// The current directory of drive (1 = A:) as DOS shows it: its components in their 8.3 form,
// joined by '\', "" at the root.
std::string CurrentDirectoryOf(std::uint8_t drive);

}  // namespace kavronel::platform
