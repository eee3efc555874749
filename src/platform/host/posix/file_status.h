// What a file's status tells of it, the same to kavronel-exports' files and to the DOS files.
#pragma once

#include <sys/stat.h>

#include <cstdint>

#include "platform/dos/dos.h"
#include "platform/host/file_kind.h"

namespace kavronel::platform {

// Any device is kDevice here: whether it is a terminal, the status cannot tell.
inline FileKind KindOf(const struct stat& status) {
  if (S_ISREG(status.st_mode)) return FileKind::kRegular;
  if (S_ISDIR(status.st_mode)) return FileKind::kDirectory;
  if (S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode)) return FileKind::kPipe;
  return FileKind::kDevice;
}

// A file without any write bit has the read-only attribute, which holds against root as well.
inline bool IsReadOnly(const struct stat& status) {
  return S_ISREG(status.st_mode) && (status.st_mode & 0222) == 0;
}

inline FileIdentity IdentityOf(const struct stat& status) {
  return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
}

}  // namespace kavronel::platform
