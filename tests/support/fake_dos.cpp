#include "support/fake_dos.h"

namespace kavronel::support {

using platform::DosAccess;
using platform::DosAnswer;

void FakeDos::ShortenWrite(std::size_t write, std::size_t missing) {
  HostFault fault;
  fault.shortBy = missing;
  host_.Inject({HostCall::kWrite, write}, fault);
}

// A second fault for the same call replaces the first. The occurrence counts from the making of
// the fake, so calls made during a test's setup count too; Next gives the coming one.
void FakeDos::FailCall(Nth call, DosAnswer answer, std::optional<std::uint16_t> extendedError) {
  faults_[{call.kind, call.occurrence}] = Fault{answer, extendedError};
}

std::size_t FakeDos::CountOf(Call kind) const {
  auto count = counts_.find(kind);
  return count == counts_.end() ? 0 : count->second;
}

std::optional<FakeDos::Fault> FakeDos::Begin(Call kind) {
  log_.push_back(kind);
  auto fault = faults_.find({kind, ++counts_[kind]});
  if (fault == faults_.end()) return std::nullopt;
  if (!fault->second.answer.ok()) injectedExtendedError_ = fault->second.extendedError;
  return fault->second;
}

DosAnswer FakeDos::Made(DosAnswer answer) {
  if (!answer.ok()) injectedExtendedError_.reset();
  return answer;
}

DosAnswer FakeDos::Create(std::string_view fullName) {
  if (auto fault = Begin(Call::kCreate)) return fault->answer;
  return Made(files_.Create(fullName));
}

DosAnswer FakeDos::Open(std::string_view fullName, DosAccess access) {
  if (auto fault = Begin(Call::kOpen)) return fault->answer;
  return Made(files_.Open(fullName, access));
}

DosAnswer FakeDos::Close(std::uint16_t handle) {
  const std::optional<Fault> fault = Begin(Call::kClose);
  const DosAnswer closed = Made(files_.Close(handle));
  return fault ? fault->answer : closed;
}

DosAnswer FakeDos::Read(std::uint16_t handle, std::span<std::uint8_t> buffer) {
  if (auto fault = Begin(Call::kRead)) return fault->answer;
  return Made(files_.Read(handle, buffer));
}

DosAnswer FakeDos::Write(std::uint16_t handle, std::span<const std::uint8_t> bytes) {
  if (auto fault = Begin(Call::kWrite)) return fault->answer;
  return Made(files_.Write(handle, bytes));
}

DosAnswer FakeDos::SeekToEnd(std::uint16_t handle) {
  if (auto fault = Begin(Call::kSeekToEnd)) return fault->answer;
  return Made(files_.SeekToEnd(handle));
}

DosAnswer FakeDos::GetDeviceInformation(std::uint16_t handle) {
  if (auto fault = Begin(Call::kGetDeviceInformation)) return fault->answer;
  return Made(files_.GetDeviceInformation(handle));
}

DosAnswer FakeDos::SetDeviceInformation(std::uint16_t handle, std::uint16_t word) {
  if (auto fault = Begin(Call::kSetDeviceInformation)) return fault->answer;
  return Made(files_.SetDeviceInformation(handle, word));
}

DosAnswer FakeDos::Identify(std::uint16_t handle, platform::FileIdentity& identity) {
  if (auto fault = Begin(Call::kIdentify)) return fault->answer;
  return Made(files_.Identify(handle, identity));
}

std::uint8_t FakeDos::CurrentDrive() {
  Begin(Call::kCurrentDrive);
  return files_.CurrentDrive();
}

DosAnswer FakeDos::FreeSpace(std::uint8_t drive) {
  if (auto fault = Begin(Call::kFreeSpace)) return fault->answer;
  return Made(files_.FreeSpace(drive));
}

DosAnswer FakeDos::CurrentDirectory(std::uint8_t drive, std::string& directory) {
  if (auto fault = Begin(Call::kCurrentDirectory)) return fault->answer;
  return Made(files_.CurrentDirectory(drive, directory));
}

std::optional<std::uint16_t> FakeDos::ExtendedError() {
  if (auto fault = Begin(Call::kExtendedError)) return fault->extendedError;
  if (injectedExtendedError_) return *injectedExtendedError_;
  return files_.ExtendedError();
}

void FakeDos::DiskReset() {
  Begin(Call::kDiskReset);
  files_.DiskReset();
}

std::ostream& operator<<(std::ostream& out, FakeDos::Call kind) {
  static constexpr const char* kNames[FakeDos::kCallKinds] = {"Create",
                                                              "Open",
                                                              "Close",
                                                              "Read",
                                                              "Write",
                                                              "SeekToEnd",
                                                              "GetDeviceInformation",
                                                              "SetDeviceInformation",
                                                              "Identify",
                                                              "CurrentDrive",
                                                              "FreeSpace",
                                                              "CurrentDirectory",
                                                              "ExtendedError",
                                                              "DiskReset"};
  return out << kNames[static_cast<int>(kind)];
}

std::ostream& operator<<(std::ostream& out, const FakeDos::Nth& call) {
  return out << call.kind << " #" << call.occurrence;
}

}  // namespace kavronel::support
