// The real host's -o file calls with one of the last steps of a replacement made to fail: the
// flush to the disk, the close or the rename, which a host fails only on a sick disk or a full
// directory. A close made to fail is still made, as a host's failed close gives the handle up.
#pragma once

#include <optional>
#include <string>

#include "platform/host/output_host.h"

namespace kavronel::support {

class FaultyOutputHost : public platform::OutputHost {
 public:
  enum class Call { kFlushToDisk, kClose, kRenameOver };
  // A host error that no real call here gives.
  static constexpr platform::SystemError kFault = 0xFA17;

  explicit FaultyOutputHost(std::optional<Call> failing) : failing_(failing) {}

  platform::SystemError FlushToDisk(const platform::OwnedHandle& file) {
    return failing_ == Call::kFlushToDisk ? kFault : OutputHost::FlushToDisk(file);
  }
  platform::SystemError Close(platform::OwnedHandle& file) {
    const platform::SystemError error = OutputHost::Close(file);
    return failing_ == Call::kClose ? kFault : error;
  }
  platform::SystemError RenameOver(const std::string& temporary, const std::string& path) {
    return failing_ == Call::kRenameOver ? kFault : OutputHost::RenameOver(temporary, path);
  }

 private:
  std::optional<Call> failing_;
};

}  // namespace kavronel::support
