#include "support/fake_dos.h"

#include <algorithm>
#include <functional>

namespace kavronel::support {

using platform::DosAccess;
using platform::DosAnswer;

namespace {

constexpr std::uint16_t kInvalidFunction = 1;

std::string_view ParentOf(std::string_view fullName) {
  std::size_t separator = fullName.find_last_of("\\/");
  return separator == std::string_view::npos ? std::string_view() : fullName.substr(0, separator);
}

}  // namespace

FakeDos::FakeDos() { AddDrive(3); }

void FakeDos::AddFile(const std::string& fullName, std::string_view bytes) {
  entries_[fullName] = Entry{std::string(bytes), 0};
}

void FakeDos::AddDirectory(const std::string& fullName) {
  for (std::string_view name = fullName; !name.empty(); name = ParentOf(name)) {
    directories_.insert(std::string(name));
  }
}

void FakeDos::AddDevice(const std::string& fullName, std::uint16_t deviceWord) {
  entries_[fullName] = Entry{"", deviceWord};
}

void FakeDos::AddDrive(std::uint8_t drive) {
  drives_.insert(drive);
  directories_.insert(std::string(1, static_cast<char>('@' + drive)) + ":");
}

void FakeDos::SetCurrentDirectory(std::uint8_t drive, std::string directory) {
  currentDirectories_[drive] = std::move(directory);
}

std::optional<std::string> FakeDos::Contents(const std::string& fullName) const {
  auto entry = entries_.find(fullName);
  if (entry == entries_.end()) return std::nullopt;
  return entry->second.bytes;
}

void FakeDos::FailCall(Nth call, DosAnswer answer, std::optional<std::uint16_t> extendedError) {
  faults_[{call.kind, call.occurrence}] = Fault{answer, extendedError};
}

void FakeDos::ShortenWrite(std::size_t write, std::uint16_t missing) {
  shortWrites_[write] = missing;
}

std::size_t FakeDos::CountOf(Call kind) const {
  auto count = counts_.find(kind);
  return count == counts_.end() ? 0 : count->second;
}

std::optional<FakeDos::Fault> FakeDos::Begin(Call kind) {
  log_.push_back(kind);
  auto fault = faults_.find({kind, ++counts_[kind]});
  if (fault == faults_.end()) return std::nullopt;
  if (!fault->second.answer.ok()) extendedError_ = fault->second.extendedError;
  return fault->second;
}

DosAnswer FakeDos::Fail(std::uint16_t code) {
  extendedError_ = code;
  return DosAnswer::Failed(code);
}

bool FakeDos::DirectoryExists(std::string_view fullName) const {
  if (directories_.contains(std::string(fullName))) return true;
  std::string prefix = std::string(fullName) + "\\";
  auto beyond = entries_.lower_bound(prefix);
  return beyond != entries_.end() && beyond->first.starts_with(prefix);
}

FakeDos::OpenFile* FakeDos::Handle(std::uint16_t handle) { return handles_.Find(handle); }

DosAnswer FakeDos::Adopt(const OpenFile& file) {
  const std::optional<std::uint16_t> handle = handles_.FreeHandle();
  if (!handle) return Fail(platform::kDosTooManyOpenFiles);
  handles_.Put(*handle, file);
  return DosAnswer::Ok(*handle);
}

DosAnswer FakeDos::Create(std::string_view fullName) {
  if (auto fault = Begin(Call::kCreate)) return fault->answer;
  if (!DirectoryExists(ParentOf(fullName))) return Fail(platform::kDosPathNotFound);
  if (directories_.contains(std::string(fullName))) return Fail(platform::kDosAccessDenied);
  Entry& entry = entries_[std::string(fullName)];
  if (entry.deviceWord == 0) entry.bytes.clear();
  return Adopt(OpenFile{std::string(fullName), DosAccess::kWriteOnly});
}

DosAnswer FakeDos::Open(std::string_view fullName, DosAccess access) {
  if (auto fault = Begin(Call::kOpen)) return fault->answer;
  if (entries_.contains(std::string(fullName))) {
    return Adopt(OpenFile{std::string(fullName), access});
  }
  if (directories_.contains(std::string(fullName))) return Fail(platform::kDosAccessDenied);
  return Fail(DirectoryExists(ParentOf(fullName)) ? platform::kDosFileNotFound
                                                  : platform::kDosPathNotFound);
}

DosAnswer FakeDos::Close(std::uint16_t handle) {
  auto fault = Begin(Call::kClose);
  // A failed close still gives the handle up, as the host's close does.
  if (handles_.Find(handle) == nullptr && !fault) return Fail(platform::kDosInvalidHandle);
  handles_.Erase(handle);
  return fault ? fault->answer : DosAnswer::Ok();
}

DosAnswer FakeDos::Read(std::uint16_t handle, std::span<std::uint8_t> buffer) {
  if (auto fault = Begin(Call::kRead)) return fault->answer;
  OpenFile* open = Handle(handle);
  if (open == nullptr) return Fail(platform::kDosInvalidHandle);
  if (open->access != DosAccess::kReadOnly) return Fail(platform::kDosAccessDenied);
  const std::string& bytes = entries_[open->name].bytes;
  std::size_t count =
      std::min(buffer.size(), bytes.size() - std::min(open->position, bytes.size()));
  std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(open->position), count, buffer.begin());
  open->position += count;
  return DosAnswer::Ok(static_cast<std::uint16_t>(count));
}

DosAnswer FakeDos::Write(std::uint16_t handle, std::span<const std::uint8_t> bytes) {
  if (auto fault = Begin(Call::kWrite)) return fault->answer;
  OpenFile* open = Handle(handle);
  if (open == nullptr) return Fail(platform::kDosInvalidHandle);
  if (open->access != DosAccess::kWriteOnly) return Fail(platform::kDosAccessDenied);
  Entry& entry = entries_[open->name];
  if (bytes.empty()) {
    if (entry.deviceWord == 0) entry.bytes.resize(open->position);
    return DosAnswer::Ok();
  }
  std::size_t count = bytes.size();
  if (auto missing = shortWrites_.find(CountOf(Call::kWrite)); missing != shortWrites_.end()) {
    count -= std::min<std::size_t>(count, missing->second);
  }
  if (entry.bytes.size() < open->position + count) entry.bytes.resize(open->position + count);
  std::copy_n(bytes.begin(), count,
              entry.bytes.begin() + static_cast<std::ptrdiff_t>(open->position));
  open->position += count;
  return DosAnswer::Ok(static_cast<std::uint16_t>(count));
}

DosAnswer FakeDos::SeekToEnd(std::uint16_t handle) {
  if (auto fault = Begin(Call::kSeekToEnd)) return fault->answer;
  OpenFile* open = Handle(handle);
  if (open == nullptr) return Fail(platform::kDosInvalidHandle);
  open->position = entries_[open->name].bytes.size();
  return DosAnswer::Ok(static_cast<std::uint16_t>(open->position));
}

DosAnswer FakeDos::GetDeviceInformation(std::uint16_t handle) {
  if (auto fault = Begin(Call::kGetDeviceInformation)) return fault->answer;
  OpenFile* open = Handle(handle);
  if (open == nullptr) return Fail(platform::kDosInvalidHandle);
  // A disk file's word holds its drive number (0 = A:) in the low bits.
  std::uint16_t word = entries_[open->name].deviceWord;
  return DosAnswer::Ok(word != 0 ? word : static_cast<std::uint16_t>(open->name.front() - 'A'));
}

DosAnswer FakeDos::Identify(std::uint16_t handle, platform::FileIdentity& identity) {
  if (auto fault = Begin(Call::kIdentify)) return fault->answer;
  OpenFile* open = Handle(handle);
  if (open == nullptr) return Fail(platform::kDosInvalidHandle);
  identity = {0, std::hash<std::string>{}(open->name)};
  return DosAnswer::Ok();
}

DosAnswer FakeDos::SetDeviceInformation(std::uint16_t handle, std::uint16_t word) {
  if (auto fault = Begin(Call::kSetDeviceInformation)) return fault->answer;
  OpenFile* open = Handle(handle);
  if (open == nullptr) return Fail(platform::kDosInvalidHandle);
  Entry& entry = entries_[open->name];
  if ((entry.deviceWord & platform::kDeviceCharacter) == 0) return Fail(kInvalidFunction);
  entry.deviceWord = word | platform::kDeviceCharacter;
  return DosAnswer::Ok();
}

std::uint8_t FakeDos::CurrentDrive() {
  Begin(Call::kCurrentDrive);
  return 2;
}

DosAnswer FakeDos::FreeSpace(std::uint8_t drive) {
  if (auto fault = Begin(Call::kFreeSpace)) return fault->answer;
  if (!drives_.contains(drive)) return Fail(platform::kDosInvalidDrive);
  return DosAnswer::Ok(0xFFFF);
}

DosAnswer FakeDos::CurrentDirectory(std::uint8_t drive, std::string& directory) {
  if (auto fault = Begin(Call::kCurrentDirectory)) return fault->answer;
  if (!drives_.contains(drive)) return Fail(platform::kDosInvalidDrive);
  directory = currentDirectories_[drive];
  return DosAnswer::Ok();
}

std::optional<std::uint16_t> FakeDos::ExtendedError() {
  if (auto fault = Begin(Call::kExtendedError)) return fault->extendedError;
  return extendedError_;
}

void FakeDos::DiskReset() { Begin(Call::kDiskReset); }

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
