// A host for DosFiles that makes every call on another host it holds, as LevelDB's EnvWrapper
// does: a wrapper writes only what it changes. Each call that can fail is made through
// Derived::Around(kind, call), and each handle opened or given up is shown to Derived::Opened and
// Derived::Closed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "platform/host/host_files.h"
#include "support/fault_plan.h"

namespace kavronel::support {

template <class Derived, class Inner>
class HostWrapper {
 public:
  template <class... Arguments>
  explicit HostWrapper(Arguments&&... arguments) : inner_(std::forward<Arguments>(arguments)...) {}

  Inner& inner() { return inner_; }
  const Inner& inner() const { return inner_; }

  std::optional<platform::HostPath> DriveRoot(std::uint8_t drive) {
    return inner_.DriveRoot(drive);
  }
  std::string WhyNoDrive(std::uint8_t drive) { return inner_.WhyNoDrive(drive); }
  std::string ShownPath(const platform::HostPath& root, const platform::HostPath& path) {
    return inner_.ShownPath(root, path);
  }
  std::uint8_t CurrentDrive() { return inner_.CurrentDrive(); }
  std::string CurrentDirectory(std::uint8_t drive) { return inner_.CurrentDirectory(drive); }

  std::optional<platform::HostFailure> ListDirectory(const platform::HostPath& directory,
                                                     platform::EntryChoice& choice,
                                                     std::optional<platform::HostPath>& chosen) {
    return Self().Around(HostCall::kListDirectory,
                         [&] { return inner_.ListDirectory(directory, choice, chosen); });
  }
  platform::HostPath NewEntry(const platform::HostPath& directory, const std::string& component) {
    return inner_.NewEntry(directory, component);
  }

  std::optional<platform::HostFailure> OpenDevice(platform::HostDevice device,
                                                  platform::OpenPurpose purpose,
                                                  platform::HostHandle& handle) {
    return Opening(HostCall::kOpenDevice, handle,
                   [&] { return inner_.OpenDevice(device, purpose, handle); });
  }
  std::optional<platform::HostFailure> OpenEntry(const platform::HostPath& path,
                                                 platform::OpenPurpose purpose,
                                                 platform::HostHandle& handle) {
    return Opening(HostCall::kOpenEntry, handle,
                   [&] { return inner_.OpenEntry(path, purpose, handle); });
  }
  std::optional<platform::HostFailure> CreateEntry(const platform::HostPath& path,
                                                   platform::HostHandle& handle, bool& exists) {
    exists = false;
    std::optional<platform::HostFailure> failure = Self().Around(
        HostCall::kCreateEntry, [&] { return inner_.CreateEntry(path, handle, exists); });
    // When another process made the entry, nothing was opened.
    if (!failure && !exists) Self().Opened(handle);
    return failure;
  }
  std::optional<platform::HostFailure> Describe(platform::HostHandle handle,
                                                platform::HandleFacts& facts) {
    return Self().Around(HostCall::kDescribe, [&] { return inner_.Describe(handle, facts); });
  }

  std::optional<platform::HostFailure> Close(platform::HostHandle handle) {
    Self().Closed(handle);
    return Self().Around(HostCall::kClose, [&] { return inner_.Close(handle); });
  }
  bool InputWaiting(platform::HostHandle handle, platform::FileKind kind) {
    return inner_.InputWaiting(handle, kind);
  }
  std::optional<platform::HostFailure> Read(platform::HostHandle handle,
                                            std::span<std::uint8_t> buffer, std::size_t& count) {
    return Self().Around(HostCall::kRead, [&] { return inner_.Read(handle, buffer, count); });
  }
  std::optional<platform::HostFailure> Write(platform::HostHandle handle,
                                             std::span<const std::uint8_t> bytes,
                                             const platform::HandleFacts& facts,
                                             std::size_t& count) {
    return Self().Around(HostCall::kWrite,
                         [&] { return inner_.Write(handle, bytes, facts, count); });
  }
  std::optional<platform::HostFailure> Extent(platform::HostHandle handle, std::uint64_t& position,
                                              std::uint64_t& length) {
    return Self().Around(HostCall::kExtent,
                         [&] { return inner_.Extent(handle, position, length); });
  }
  std::optional<platform::HostFailure> SetLength(platform::HostHandle handle, std::uint64_t length,
                                                 bool creating) {
    return Self().Around(HostCall::kSetLength,
                         [&] { return inner_.SetLength(handle, length, creating); });
  }
  std::optional<platform::HostFailure> SeekToEnd(platform::HostHandle handle, std::uint64_t& end) {
    return Self().Around(HostCall::kSeekToEnd, [&] { return inner_.SeekToEnd(handle, end); });
  }

 protected:
  Inner inner_;

 private:
  Derived& Self() { return static_cast<Derived&>(*this); }

  template <class Call>
  std::optional<platform::HostFailure> Opening(HostCall kind, platform::HostHandle& handle,
                                               Call&& call) {
    std::optional<platform::HostFailure> failure = Self().Around(kind, call);
    if (!failure) Self().Opened(handle);
    return failure;
  }
};

}  // namespace kavronel::support
