// The host file calls that both hosts answer alike: the drive map's, over the host's drives.
#include "platform/host/host_files.h"

namespace kavronel::platform {

std::optional<HostPath> HostFiles::DriveRoot(std::uint8_t drive) { return Drives().Root(drive); }

std::string HostFiles::WhyNoDrive(std::uint8_t drive) { return Drives().WhyNoDrive(drive); }

std::uint8_t HostFiles::CurrentDrive() { return Drives().CurrentDrive(); }

std::string HostFiles::CurrentDirectory(std::uint8_t drive) {
  return Drives().CurrentDirectory(drive);
}

}  // namespace kavronel::platform
