// The real host's file calls, any of which can be made to fail, one by one, in the way LevelDB's
// fault-injecting Env wraps the real one: DosFiles runs over it unchanged, so what the shared
// rules make of each host failure is what a test sees. Drive C: is a directory the test gives;
// every call that can fail is logged by its kind, and the nth of a kind ("the 3rd write") can be
// given a fault.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/host_files.h"

namespace kavronel::support {

class FaultyHost {
 public:
  enum class Call {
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

  // One call: the occurrence-th (from 1) of its kind since the host was made.
  struct Nth {
    Call kind;
    std::size_t occurrence;
  };

  // What the call does instead of what the real host would.
  struct Fault {
    // Answered in place of the call. A close is made all the same, as a host's failed close
    // still gives the handle up; a drive root that fails is no drive.
    std::optional<platform::HostFailure> failure;
    std::size_t shortBy = 0;       // a write: this many bytes fewer are written
    bool identityUnknown = false;  // a description: the host cannot tell which file it is
    // Done on the real files first, as another process might meanwhile.
    std::function<void()> before;
  };

  explicit FaultyHost(const std::filesystem::path& driveC) : driveC_(driveC.native()) {}

  void Inject(Nth call, Fault fault) { faults_[{call.kind, call.occurrence}] = std::move(fault); }
  const std::vector<Call>& Log() const { return log_; }
  // The host handles opened through this host and not closed yet.
  std::size_t OpenHandles() const { return open_.size(); }

  std::optional<platform::HostPath> DriveRoot(std::uint8_t drive) {
    const std::optional<Fault> fault = Begin(Call::kDriveRoot);
    if (fault && fault->failure) return std::nullopt;
    if (drive == kDriveC) return driveC_;
    return real_.DriveRoot(drive);
  }
  std::string WhyNoDrive(std::uint8_t drive) { return real_.WhyNoDrive(drive); }
  std::string ShownPath(const platform::HostPath& root, const platform::HostPath& path) {
    return real_.ShownPath(root, path);
  }
  std::uint8_t CurrentDrive() { return kDriveC - 1; }
  std::string CurrentDirectory(std::uint8_t /*drive*/) { return ""; }

  std::optional<platform::HostFailure> ListDirectory(const platform::HostPath& directory,
                                                     platform::EntryChoice& choice,
                                                     std::optional<platform::HostPath>& chosen) {
    if (auto failure = Failure(Call::kListDirectory)) return failure;
    return real_.ListDirectory(directory, choice, chosen);
  }
  platform::HostPath NewEntry(const platform::HostPath& directory, const std::string& component) {
    return real_.NewEntry(directory, component);
  }

  std::optional<platform::HostFailure> OpenDevice(platform::HostDevice device,
                                                  platform::OpenPurpose purpose,
                                                  platform::HostHandle& handle) {
    if (auto failure = Failure(Call::kOpenDevice)) return failure;
    return Opened(real_.OpenDevice(device, purpose, handle), handle);
  }
  std::optional<platform::HostFailure> OpenEntry(const platform::HostPath& path,
                                                 platform::OpenPurpose purpose,
                                                 platform::HostHandle& handle) {
    if (auto failure = Failure(Call::kOpenEntry)) return failure;
    return Opened(real_.OpenEntry(path, purpose, handle), handle);
  }
  std::optional<platform::HostFailure> CreateEntry(const platform::HostPath& path,
                                                   platform::HostHandle& handle, bool& exists) {
    if (auto failure = Failure(Call::kCreateEntry)) return failure;
    std::optional<platform::HostFailure> failure = real_.CreateEntry(path, handle, exists);
    if (exists) return failure;
    return Opened(std::move(failure), handle);
  }
  std::optional<platform::HostFailure> Describe(platform::HostHandle handle,
                                                platform::HandleFacts& facts) {
    const std::optional<Fault> fault = Begin(Call::kDescribe);
    if (fault && fault->failure) return fault->failure;
    std::optional<platform::HostFailure> failure = real_.Describe(handle, facts);
    if (fault && fault->identityUnknown) {
      facts.identity.reset();
      facts.identityFailure = platform::TransferGeneralFailure(true);
    }
    return failure;
  }

  std::optional<platform::HostFailure> Close(platform::HostHandle handle, bool diskFile) {
    const std::optional<Fault> fault = Begin(Call::kClose);
    open_.erase(handle);
    std::optional<platform::HostFailure> failure = real_.Close(handle, diskFile);
    return fault && fault->failure ? fault->failure : failure;
  }
  bool InputWaiting(platform::HostHandle handle, platform::FileKind kind) {
    return real_.InputWaiting(handle, kind);
  }
  std::optional<platform::HostFailure> Read(platform::HostHandle handle,
                                            std::span<std::uint8_t> buffer, bool diskFile,
                                            std::size_t& count) {
    if (auto failure = Failure(Call::kRead)) return failure;
    return real_.Read(handle, buffer, diskFile, count);
  }
  std::optional<platform::HostFailure> Write(platform::HostHandle handle,
                                             std::span<const std::uint8_t> bytes,
                                             const platform::HandleFacts& facts,
                                             std::size_t& count) {
    const std::optional<Fault> fault = Begin(Call::kWrite);
    if (fault && fault->failure) return fault->failure;
    const std::size_t shortBy = fault ? std::min(fault->shortBy, bytes.size()) : 0;
    return real_.Write(handle, bytes.first(bytes.size() - shortBy), facts, count);
  }
  std::optional<platform::HostFailure> Extent(platform::HostHandle handle, std::uint64_t& position,
                                              std::uint64_t& length) {
    if (auto failure = Failure(Call::kExtent)) return failure;
    return real_.Extent(handle, position, length);
  }
  std::optional<platform::HostFailure> SetLength(platform::HostHandle handle, std::uint64_t length,
                                                 bool creating) {
    if (auto failure = Failure(Call::kSetLength)) return failure;
    return real_.SetLength(handle, length, creating);
  }
  std::optional<platform::HostFailure> SeekToEnd(platform::HostHandle handle, std::uint64_t& end) {
    if (auto failure = Failure(Call::kSeekToEnd)) return failure;
    return real_.SeekToEnd(handle, end);
  }

 private:
  static constexpr std::uint8_t kDriveC = 3;

  // Logs the call and does what its fault does first; gives the fault, if any.
  std::optional<Fault> Begin(Call kind) {
    log_.push_back(kind);
    const auto found = faults_.find({kind, ++counts_[kind]});
    if (found == faults_.end()) return std::nullopt;
    if (found->second.before) found->second.before();
    return found->second;
  }
  std::optional<platform::HostFailure> Failure(Call kind) {
    const std::optional<Fault> fault = Begin(kind);
    return fault ? fault->failure : std::nullopt;
  }
  // handle is read once the open has run, whatever the order its arguments were worked out in.
  std::optional<platform::HostFailure> Opened(std::optional<platform::HostFailure> failure,
                                              const platform::HostHandle& handle) {
    if (!failure) open_.insert(handle);
    return failure;
  }

  platform::HostFiles real_;
  platform::HostPath driveC_;
  std::map<std::pair<Call, std::size_t>, Fault> faults_;
  std::map<Call, std::size_t> counts_;
  std::vector<Call> log_;
  std::set<platform::HostHandle> open_;
};

// For the messages of failed checks: "Write", "Write #3".
inline std::ostream& operator<<(std::ostream& out, FaultyHost::Call kind) {
  static constexpr const char* kNames[] = {
      "DriveRoot", "ListDirectory", "OpenDevice", "OpenEntry", "CreateEntry", "Describe",
      "Close",     "Read",          "Write",      "Extent",    "SetLength",   "SeekToEnd"};
  return out << kNames[static_cast<int>(kind)];
}

inline std::ostream& operator<<(std::ostream& out, const FaultyHost::Nth& call) {
  return out << call.kind << " #" << call.occurrence;
}

}  // namespace kavronel::support
