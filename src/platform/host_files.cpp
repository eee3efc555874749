// The host file calls that both hosts answer alike, over what each host gives the drive map.
#include "platform/host_files.h"

#include "platform/drive_map.h"

namespace kavronel::platform {

std::optional<HostPath> HostFiles::DriveRoot(std::uint8_t drive) {
  return platform::DriveRoot(drive);
}

std::string HostFiles::WhyNoDrive(std::uint8_t drive) { return platform::WhyNoDrive(drive); }

}  // namespace kavronel::platform
