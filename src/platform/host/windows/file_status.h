// What a handle's file information tells of it, the same to kavronel-exports' files and to the
// DOS files.
#pragma once

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <optional>

#include "platform/dos/dos.h"
#include "platform/host/file_kind.h"

namespace kavronel::platform {

inline FileIdentity IdentityOf(const BY_HANDLE_FILE_INFORMATION& information) {
  return {information.dwVolumeSerialNumber,
          std::uint64_t{information.nFileIndexHigh} << 32 | information.nFileIndexLow};
}

// Which file a handle on a disk reaches. Wine gives the handles a process inherits no volume
// serial: only the file index is then known, and volumeKnown is false.
inline std::optional<FileIdentity> DiskIdentity(HANDLE handle, bool& volumeKnown) {
  if (GetFileType(handle) != FILE_TYPE_DISK) return std::nullopt;
  volumeKnown = true;
  BY_HANDLE_FILE_INFORMATION information{};
  if (GetFileInformationByHandle(handle, &information)) return IdentityOf(information);
  FILE_ID_INFO id{};
  if (!GetFileInformationByHandleEx(handle, FileIdInfo, &id, sizeof id)) return std::nullopt;
  volumeKnown = false;
  FileIdentity identity;
  std::memcpy(&identity.file, id.FileId.Identifier, sizeof identity.file);
  return identity;
}

// information, when known, tells a directory from a file. Any device is kDevice here: whether it
// is a console, the type cannot tell.
inline FileKind KindOf(HANDLE handle, const BY_HANDLE_FILE_INFORMATION* information) {
  switch (GetFileType(handle)) {
    case FILE_TYPE_DISK:
      return information != nullptr &&
                     (information->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0
                 ? FileKind::kDirectory
                 : FileKind::kRegular;
    case FILE_TYPE_PIPE:
      return FileKind::kPipe;
    default:
      return FileKind::kDevice;
  }
}

}  // namespace kavronel::platform
