// Which host directory stands for the root of each drive, and which drive and directories are
// current: the one that KAVRONEL_DRIVE_<L> names, else what the host makes of an unset letter;
// drive C: current and every drive at its root, unless KAVRONEL_DRIVE_C is unset on a host that
// keeps drives of its own (Windows), whose current drive and directories then count.
//
// The host (drive_host.h) is a template parameter, as for DosFiles; the product's
// DriveMap<DriveHost> is made once, in drive_map.cpp.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "platform/dos/dos_component.h"
#include "platform/host/drive_host.h"
#include "platform/host/host_path.h"

namespace kavronel::platform {

// Drives are numbered 1 = A: to 26 = Z:.
inline constexpr std::uint8_t kDriveCount = 26;
inline constexpr std::uint8_t kDriveC = 3;

constexpr bool IsDriveNumber(std::uint8_t drive) { return drive >= 1 && drive <= kDriveCount; }
constexpr char DriveLetter(std::uint8_t drive) { return static_cast<char>('A' + drive - 1); }

// KAVRONEL_DRIVE_<L> for drive (1 = A:).
std::string DriveVariable(std::uint8_t drive);

// What is wrong with a drive's directory, as words after "which".
const char* NoDirectoryWords(PathKind kind);

template <typename Host>
class DriveMap {
 public:
  explicit DriveMap(Host& host) : host_(host) {}

  // The value of drive's variable; none when it is unset or empty.
  std::optional<HostPath> MappedDirectory(std::uint8_t drive);

  // The path the host's calls take for drive's root, without a closing separator; none when the
  // drive is invalid: out of range, an unset letter the host has no drive for, or no existing
  // directory.
  std::optional<HostPath> Root(std::uint8_t drive);

  // Why drive is invalid, in plain words, the variable's value shown as messages show outside
  // bytes; "" for a number out of range.
  std::string WhyNoDrive(std::uint8_t drive);

  std::uint8_t CurrentDrive();  // 0 = A:

  // The current directory of drive (1 = A:) as DOS gives it: "" at the root, else its components
  // in their DOS form, a name that DOS cannot spell kept as it is (so that nothing below it is
  // found).
  std::string CurrentDirectory(std::uint8_t drive);

 private:
  Host& host_;
};

template <typename Host>
std::optional<HostPath> DriveMap<Host>::MappedDirectory(std::uint8_t drive) {
  if (!IsDriveNumber(drive)) return std::nullopt;
  std::optional<HostPath> value = host_.Environment(DriveVariable(drive));
  // An empty value counts as unset, as with most path variables.
  if (value && value->empty()) return std::nullopt;
  return value;
}

template <typename Host>
std::optional<HostPath> DriveMap<Host>::Root(std::uint8_t drive) {
  if (!IsDriveNumber(drive)) return std::nullopt;
  std::optional<HostPath> named = MappedDirectory(drive);
  if (!named) {
    std::optional<UnmappedDrive> unmapped = host_.UnmappedRoot(drive);
    if (!unmapped) return std::nullopt;
    named = std::move(unmapped->path);
  }
  std::optional<HostPath> root = host_.CallableRoot(*named);
  if (!root || host_.KindAt(*root) != PathKind::kDirectory) return std::nullopt;
  return root;
}

template <typename Host>
std::string DriveMap<Host>::WhyNoDrive(std::uint8_t drive) {
  if (!IsDriveNumber(drive)) return "";
  const std::string variable = DriveVariable(drive);
  const std::optional<HostPath> value = MappedDirectory(drive);
  const std::optional<UnmappedDrive> unmapped = value ? std::nullopt : host_.UnmappedRoot(drive);
  if (!value && (!unmapped || !unmapped->currentDirectory)) {
    return variable + " is not set and there is no drive " + DriveLetter(drive) + ":";
  }
  const std::optional<HostPath> root = host_.CallableRoot(value ? *value : unmapped->path);
  const char* what = NoDirectoryWords(root ? host_.KindAt(*root) : PathKind::kUnreachable);
  if (!value) return variable + " is not set, and the current directory " + what;
  return variable + " is " + host_.ShownPath(*value) + ", which " + what;
}

template <typename Host>
std::uint8_t DriveMap<Host>::CurrentDrive() {
  constexpr std::uint8_t kC = kDriveC - 1;
  // With drive C: mapped, a relative name resolves alike on every host.
  if (MappedDirectory(kDriveC)) return kC;
  const std::optional<KeptDirectory> current = host_.CurrentDirectory(0);
  if (!current) return kC;
  const char letter = RaisedDosCharacter(current->letter);
  return letter >= 'A' && letter <= 'Z' ? static_cast<std::uint8_t>(letter - 'A') : kC;
}

template <typename Host>
std::string DriveMap<Host>::CurrentDirectory(std::uint8_t drive) {
  // A drive that a variable maps, or every drive when C: is mapped, stays at its root.
  if (!IsDriveNumber(drive) || MappedDirectory(kDriveC) || MappedDirectory(drive)) return "";
  const std::optional<KeptDirectory> current = host_.CurrentDirectory(drive);
  if (!current) return "";
  std::string directory;
  for (const std::string& name : current->names) {
    if (!directory.empty()) directory += '\\';
    const std::optional<std::string> form = DosFormOf(name);
    directory += form ? *form : name;
  }
  return directory;
}

extern template class DriveMap<DriveHost>;

}  // namespace kavronel::platform
