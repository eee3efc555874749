#include "support/memory_host.h"

#include <algorithm>

#include "platform/shared/shown.h"

namespace kavronel::support {

using platform::FileKind;
using platform::HostFailure;
using platform::HostHandle;
using platform::HostPath;
using platform::OpenPurpose;

namespace {

constexpr char kSeparator = '\\';

// A memory path's bytes, one for each character of the host path (UTF-16 on Windows).
std::string Narrow(const HostPath& path) {
  std::string bytes;
  for (const auto character : path) bytes += static_cast<char>(character);
  return bytes;
}

HostPath Widen(std::string_view bytes) {
  HostPath path;
  for (const char byte : bytes) path += static_cast<HostPath::value_type>(byte);
  return path;
}

std::string DriveName(std::uint8_t drive) { return {platform::DriveLetter(drive), ':'}; }

// A path as a test names it, where '/' separates as well: the host's own paths use '\' alone.
std::string Separated(std::string_view path) {
  std::string separated(path);
  std::replace(separated.begin(), separated.end(), '/', kSeparator);
  return separated;
}

std::string_view ParentOf(std::string_view path) {
  const std::size_t separator = path.find_last_of(kSeparator);
  return separator == std::string_view::npos ? std::string_view() : path.substr(0, separator);
}

// What a host gives for a handle that was not opened for the call: POSIX's EBADF.
HostFailure NotOpenForThat() { return platform::TransferGeneralFailure(); }

}  // namespace

MemoryHost::MemoryHost() {
  AddDrive(platform::kDriveC);
  devices_[platform::HostDevice::kStandardInput].kind = FileKind::kTerminal;
  devices_[platform::HostDevice::kStandardOutput].kind = FileKind::kTerminal;
  devices_[platform::HostDevice::kNull].kind = FileKind::kDevice;
  devices_[platform::HostDevice::kConsole].kind = FileKind::kTerminal;
  for (auto& [device, node] : devices_) node.number = nextNumber_++;
}

MemoryHost::Node& MemoryHost::Put(std::string_view path, FileKind kind) {
  const std::string_view parent = ParentOf(path);
  if (!parent.empty() && !entries_.contains(std::string(parent))) {
    Put(parent, FileKind::kDirectory);
  }
  Node& node = entries_[std::string(path)];
  node.kind = kind;
  if (node.number == 0) node.number = nextNumber_++;
  return node;
}

void MemoryHost::AddFile(std::string_view path, std::string_view bytes) {
  Put(Separated(path), FileKind::kRegular).bytes = bytes;
}

void MemoryHost::AddDirectory(std::string_view path) { Put(Separated(path), FileKind::kDirectory); }

void MemoryHost::AddDevice(std::string_view path, FileKind kind) { Put(Separated(path), kind); }

void MemoryHost::AddDrive(std::uint8_t drive) { Put(DriveName(drive), FileKind::kDirectory); }

void MemoryHost::SetCurrentDirectory(std::uint8_t drive, std::string directory) {
  currentDirectories_[drive] = std::move(directory);
}

std::optional<std::string> MemoryHost::Contents(std::string_view path) const {
  const auto found = entries_.find(Separated(path));
  if (found == entries_.end() || found->second.kind == FileKind::kDirectory) return std::nullopt;
  return found->second.bytes;
}

std::optional<HostPath> MemoryHost::DriveRoot(std::uint8_t drive) {
  if (!platform::IsDriveNumber(drive) || !entries_.contains(DriveName(drive))) return std::nullopt;
  return Widen(DriveName(drive));
}

std::string MemoryHost::WhyNoDrive(std::uint8_t drive) {
  if (!platform::IsDriveNumber(drive)) return "";
  return "there is no drive " + DriveName(drive) + " in memory";
}

std::string MemoryHost::ShownPath(const HostPath& /*root*/, const HostPath& path) {
  return platform::ShownWhole(Narrow(path));
}

std::string MemoryHost::CurrentDirectory(std::uint8_t drive) {
  const auto found = currentDirectories_.find(drive);
  return found == currentDirectories_.end() ? "" : found->second;
}

MemoryHost::Node* MemoryHost::Find(const HostPath& path) {
  const auto found = entries_.find(Narrow(path));
  return found == entries_.end() ? nullptr : &found->second;
}

std::optional<HostFailure> MemoryHost::ListDirectory(const HostPath& directory,
                                                     platform::EntryChoice& choice,
                                                     std::optional<HostPath>& chosen) {
  const Node* node = Find(directory);
  // A file on the way: POSIX's ENOTDIR.
  if (node == nullptr || node->kind != FileKind::kDirectory) {
    return platform::DosError(platform::kDosPathNotFound);
  }
  const std::string prefix = Narrow(directory) + kSeparator;
  for (auto entry = entries_.lower_bound(prefix);
       entry != entries_.end() && entry->first.starts_with(prefix) && !choice.Settled(); ++entry) {
    const std::string_view name = std::string_view(entry->first).substr(prefix.size());
    if (name.find(kSeparator) == std::string_view::npos) choice.Consider(name);
  }
  if (choice.Chosen()) chosen = Widen(prefix + *choice.Chosen());
  return std::nullopt;
}

HostPath MemoryHost::NewEntry(const HostPath& directory, const std::string& component) {
  return directory + Widen(std::string(1, kSeparator) + component);
}

HostHandle MemoryHost::Adopt(Node& node, OpenPurpose purpose) {
  const HostHandle handle = nextHandle_++;
  open_.emplace(handle, Open{&node, purpose});
  return handle;
}

MemoryHost::Open* MemoryHost::Opened(HostHandle handle) {
  const auto found = open_.find(handle);
  return found == open_.end() ? nullptr : &found->second;
}

std::optional<HostFailure> MemoryHost::OpenDevice(platform::HostDevice device, OpenPurpose purpose,
                                                  HostHandle& handle) {
  handle = Adopt(devices_[device], purpose);
  return std::nullopt;
}

std::optional<HostFailure> MemoryHost::OpenEntry(const HostPath& path, OpenPurpose purpose,
                                                 HostHandle& handle) {
  Node* node = Find(path);
  if (node == nullptr) return platform::DosError(platform::kDosFileNotFound);
  handle = Adopt(*node, purpose);
  return std::nullopt;
}

std::optional<HostFailure> MemoryHost::CreateEntry(const HostPath& path, HostHandle& handle,
                                                   bool& exists) {
  exists = Find(path) != nullptr;
  if (!exists) handle = Adopt(Put(Narrow(path), FileKind::kRegular), OpenPurpose::kCreate);
  return std::nullopt;
}

std::optional<HostFailure> MemoryHost::Describe(HostHandle handle, platform::HandleFacts& facts) {
  const Open* open = Opened(handle);
  if (open == nullptr) return NotOpenForThat();
  const Node& node = *open->node;
  facts.kind = node.kind;
  facts.characterDevice = node.kind == FileKind::kDevice || node.kind == FileKind::kTerminal;
  facts.readOnly = false;
  facts.sharesOutput = false;
  facts.length = node.kind == FileKind::kRegular ? node.bytes.size() : 0;
  facts.identity = platform::FileIdentity{0, node.number};
  return std::nullopt;
}

std::optional<HostFailure> MemoryHost::Close(HostHandle handle) {
  if (open_.erase(handle) == 0) return NotOpenForThat();
  return std::nullopt;
}

std::optional<HostFailure> MemoryHost::Read(HostHandle handle, std::span<std::uint8_t> buffer,
                                            std::size_t& count) {
  Open* open = Opened(handle);
  if (open == nullptr || open->purpose == OpenPurpose::kWrite) return NotOpenForThat();
  const std::string& bytes = open->node->bytes;
  const std::size_t from = std::min(open->position, bytes.size());
  count = std::min(buffer.size(), bytes.size() - from);
  std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(from), count, buffer.begin());
  open->position = from + count;
  return std::nullopt;
}

std::optional<HostFailure> MemoryHost::Write(HostHandle handle, std::span<const std::uint8_t> bytes,
                                             const platform::HandleFacts& /*facts*/,
                                             std::size_t& count) {
  Open* open = Opened(handle);
  if (open == nullptr || open->purpose == OpenPurpose::kRead) return NotOpenForThat();
  Node& node = *open->node;
  count = bytes.size();
  if (&node == &devices_[platform::HostDevice::kNull]) return std::nullopt;
  // A device keeps all that was written to it, in order.
  std::size_t& position = open->position;
  if (node.kind != FileKind::kRegular) position = node.bytes.size();
  if (node.bytes.size() < position + count) node.bytes.resize(position + count);
  std::copy_n(bytes.begin(), count, node.bytes.begin() + static_cast<std::ptrdiff_t>(position));
  position += count;
  return std::nullopt;
}

std::optional<HostFailure> MemoryHost::Extent(HostHandle handle, std::uint64_t& position,
                                              std::uint64_t& length) {
  const Open* open = Opened(handle);
  if (open == nullptr) return NotOpenForThat();
  position = open->position;
  length = open->node->bytes.size();
  return std::nullopt;
}

std::optional<HostFailure> MemoryHost::SetLength(HostHandle handle, std::uint64_t length,
                                                 bool /*creating*/) {
  Open* open = Opened(handle);
  if (open == nullptr || open->purpose == OpenPurpose::kRead) return NotOpenForThat();
  open->node->bytes.resize(static_cast<std::size_t>(length));
  return std::nullopt;
}

std::optional<HostFailure> MemoryHost::SeekToEnd(HostHandle handle, std::uint64_t& end) {
  Open* open = Opened(handle);
  if (open == nullptr) return NotOpenForThat();
  open->position = open->node->bytes.size();
  end = open->position;
  return std::nullopt;
}

}  // namespace kavronel::support
