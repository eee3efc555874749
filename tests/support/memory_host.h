// A host for DosFiles that keeps everything in memory, as LevelDB's MemEnv does under its Env:
// drives are directories of entries, files are bytes, devices keep what was written to them and
// give nothing to read. Only the host calls are answered here; every DOS rule is DosFiles' own. An
// entry's path is its drive ("C:") and its names, each after a '\' (or a '/', as a test names it).
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/dos/drive_map.h"
#include "platform/host/host_files.h"

namespace kavronel::support {

class MemoryHost {
 public:
  // Drive C:, with an empty root, is the current drive and the only one.
  MemoryHost();

  // A file, and the directories on the way to it.
  void AddFile(std::string_view path, std::string_view bytes);
  void AddDirectory(std::string_view path);
  // A device at path, of that kind (a device or a terminal).
  void AddDevice(std::string_view path, platform::FileKind kind = platform::FileKind::kDevice);
  void AddDrive(std::uint8_t drive);  // 1 = A:, with an empty root
  void SetCurrentDirectory(std::uint8_t drive, std::string directory);

  // The bytes of the file, or what was written to the device, at path.
  std::optional<std::string> Contents(std::string_view path) const;

  std::optional<platform::HostPath> DriveRoot(std::uint8_t drive);
  std::string WhyNoDrive(std::uint8_t drive);
  std::string ShownPath(const platform::HostPath& root, const platform::HostPath& path);
  std::uint8_t CurrentDrive() { return platform::kDriveC - 1; }
  std::string CurrentDirectory(std::uint8_t drive);

  std::optional<platform::HostFailure> ListDirectory(const platform::HostPath& directory,
                                                     platform::EntryChoice& choice,
                                                     std::optional<platform::HostPath>& chosen);
  platform::HostPath NewEntry(const platform::HostPath& directory, const std::string& component);

  std::optional<platform::HostFailure> OpenDevice(platform::HostDevice device,
                                                  platform::OpenPurpose purpose,
                                                  platform::HostHandle& handle);
  std::optional<platform::HostFailure> OpenEntry(const platform::HostPath& path,
                                                 platform::OpenPurpose purpose,
                                                 platform::HostHandle& handle);
  std::optional<platform::HostFailure> CreateEntry(const platform::HostPath& path,
                                                   platform::HostHandle& handle, bool& exists);
  std::optional<platform::HostFailure> Describe(platform::HostHandle handle,
                                                platform::HandleFacts& facts);

  std::optional<platform::HostFailure> Close(platform::HostHandle handle);
  bool InputWaiting(platform::HostHandle /*handle*/, platform::FileKind /*kind*/) { return true; }
  std::optional<platform::HostFailure> Read(platform::HostHandle handle,
                                            std::span<std::uint8_t> buffer, std::size_t& count);
  std::optional<platform::HostFailure> Write(platform::HostHandle handle,
                                             std::span<const std::uint8_t> bytes,
                                             const platform::HandleFacts& facts,
                                             std::size_t& count);
  std::optional<platform::HostFailure> Extent(platform::HostHandle handle, std::uint64_t& position,
                                              std::uint64_t& length);
  std::optional<platform::HostFailure> SetLength(platform::HostHandle handle, std::uint64_t length,
                                                 bool creating);
  std::optional<platform::HostFailure> SeekToEnd(platform::HostHandle handle, std::uint64_t& end);

 private:
  struct Node {
    platform::FileKind kind = platform::FileKind::kRegular;
    std::string bytes;         // a file's, or what was written to a device
    std::uint64_t number = 0;  // which file it is
  };
  struct Open {
    Node* node;
    platform::OpenPurpose purpose;
    std::size_t position = 0;
  };

  Node& Put(std::string_view path, platform::FileKind kind);
  Node* Find(const platform::HostPath& path);
  Open* Opened(platform::HostHandle handle);
  platform::HostHandle Adopt(Node& node, platform::OpenPurpose purpose);

  std::map<std::string, Node> entries_;  // by path, so a directory's entries follow in byte order
  std::map<platform::HostDevice, Node> devices_;
  std::map<std::uint8_t, std::string> currentDirectories_;
  std::map<platform::HostHandle, Open> open_;
  platform::HostHandle nextHandle_ = 100;
  std::uint64_t nextNumber_ = 1;
};

}  // namespace kavronel::support
