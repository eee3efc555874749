// Which host calls fail and how: every call a host makes for the DOS file service is logged by its
// kind, and the nth of a kind ("the 3rd write") can be given a fault. One plan serves every host a
// test runs DosFiles over, the memory host and the real one alike (support/faulty_host.h).
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <utility>
#include <vector>

#include "platform/host/host_failure.h"

namespace kavronel::support {

// The host calls that can fail.
enum class HostCall {
  kDriveRoot,
  kListDirectory,
  kOpenDevice,
  kOpenEntry,
  kCreateEntry,
  kDescribe,
  kClose,
  kRead,
  kWrite,
  kExtent,
  kSetLength,
  kSeekToEnd,
};
inline constexpr int kHostCallKinds = static_cast<int>(HostCall::kSeekToEnd) + 1;

// What the call does instead of what the host would.
struct HostFault {
  // Answered in place of the call. A close is made all the same, as a host's failed close still
  // gives the handle up; a drive root that fails is no drive.
  std::optional<platform::HostFailure> failure;
  std::size_t shortBy = 0;       // a write: this many bytes fewer are written
  bool identityUnknown = false;  // a description: the host cannot tell which file it is
  // Done on the files first, as another process might meanwhile.
  std::function<void()> before;
};

class FaultPlan {
 public:
  // One call: the occurrence-th (from 1) of its kind since the plan was made.
  struct Nth {
    HostCall kind;
    std::size_t occurrence;
  };

  void Inject(Nth call, HostFault fault) {
    faults_[{call.kind, call.occurrence}] = std::move(fault);
  }
  // The next call of that kind from now on.
  Nth Next(HostCall kind) const { return {kind, CountOf(kind) + 1}; }

  // Logs the call and does what its fault does first; gives the fault, if any.
  std::optional<HostFault> Begin(HostCall kind) {
    log_.push_back(kind);
    const auto found = faults_.find({kind, ++counts_[kind]});
    if (found == faults_.end()) return std::nullopt;
    if (found->second.before) found->second.before();
    return found->second;
  }

  const std::vector<HostCall>& Log() const { return log_; }
  std::size_t CountOf(HostCall kind) const {
    const auto count = counts_.find(kind);
    return count == counts_.end() ? 0 : count->second;
  }

 private:
  std::map<std::pair<HostCall, std::size_t>, HostFault> faults_;
  std::map<HostCall, std::size_t> counts_;
  std::vector<HostCall> log_;
};

// For the messages of failed checks: "Write", "Write #3".
inline std::ostream& operator<<(std::ostream& out, HostCall kind) {
  static constexpr const char* kNames[kHostCallKinds] = {
      "DriveRoot", "ListDirectory", "OpenDevice", "OpenEntry", "CreateEntry", "Describe",
      "Close",     "Read",          "Write",      "Extent",    "SetLength",   "SeekToEnd"};
  return out << kNames[static_cast<int>(kind)];
}

inline std::ostream& operator<<(std::ostream& out, const FaultPlan::Nth& call) {
  return out << call.kind << " #" << call.occurrence;
}

}  // namespace kavronel::support
