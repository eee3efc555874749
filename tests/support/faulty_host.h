// A host whose calls can be made to fail, one by one, in the way LevelDB's fault-injecting Env
// wraps another: DosFiles runs over it unchanged, so what the shared rules make of each host
// failure is what a test sees. It holds the host it wraps, the real one (FaultyHost<>) or the
// memory host, makes every call on it, and answers a call the plan gives a fault with that fault
// instead.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <utility>

#include "platform/host/host_files.h"
#include "support/fault_plan.h"
#include "support/host_wrapper.h"

namespace kavronel::support {

template <class Inner = platform::HostFiles>
class FaultyHost final : public HostWrapper<FaultyHost<Inner>, Inner> {
  using Base = HostWrapper<FaultyHost<Inner>, Inner>;

 public:
  using Call = HostCall;
  using Nth = FaultPlan::Nth;
  using Fault = HostFault;

  using Base::Base;

  FaultPlan& plan() { return plan_; }
  const FaultPlan& plan() const { return plan_; }
  void Inject(Nth call, Fault fault) { plan_.Inject(call, std::move(fault)); }
  const std::vector<Call>& Log() const { return plan_.Log(); }
  // The host handles opened through this host and not closed yet.
  std::size_t OpenHandles() const { return open_.size(); }

  std::optional<platform::HostPath> DriveRoot(std::uint8_t drive) {
    const std::optional<Fault> fault = plan_.Begin(Call::kDriveRoot);
    if (fault && fault->failure) return std::nullopt;
    return this->inner_.DriveRoot(drive);
  }
  std::optional<platform::HostFailure> Describe(platform::HostHandle handle,
                                                platform::HandleFacts& facts) {
    const std::optional<Fault> fault = plan_.Begin(Call::kDescribe);
    if (fault && fault->failure) return fault->failure;
    std::optional<platform::HostFailure> failure = this->inner_.Describe(handle, facts);
    if (fault && fault->identityUnknown) {
      facts.identity.reset();
      facts.identityFailure = platform::TransferGeneralFailure();
    }
    return failure;
  }
  std::optional<platform::HostFailure> Write(platform::HostHandle handle,
                                             std::span<const std::uint8_t> bytes,
                                             const platform::HandleFacts& facts,
                                             std::size_t& count) {
    const std::optional<Fault> fault = plan_.Begin(Call::kWrite);
    if (fault && fault->failure) return fault->failure;
    const std::size_t shortBy = fault ? std::min(fault->shortBy, bytes.size()) : 0;
    return this->inner_.Write(handle, bytes.first(bytes.size() - shortBy), facts, count);
  }

 private:
  friend Base;

  // A call with a fault is not made, but for a close, which gives the handle up all the same.
  template <class MakeCall>
  std::optional<platform::HostFailure> Around(Call kind, MakeCall&& call) {
    const std::optional<Fault> fault = plan_.Begin(kind);
    if (!fault || !fault->failure) return call();
    if (kind == Call::kClose) call();
    return fault->failure;
  }
  void Opened(platform::HostHandle handle) { open_.insert(handle); }
  void Closed(platform::HostHandle handle) { open_.erase(handle); }

  FaultPlan plan_;
  std::set<platform::HostHandle> open_;
};

}  // namespace kavronel::support
