// The one way a path becomes what a Win32 file call is given, for the DOS file service and for
// kavronel-exports alike: the full path as Windows resolves it, then its "\\?\" form, so that no
// MAX_PATH limit and no name rule of Windows' applies below that point.
#pragma once

#include <optional>
#include <string>

namespace kavronel::platform {

// The path as GetFullPathNameW makes it: relative to the current directory, "/" read as "\",
// ".." and trailing dots and spaces taken out; a device (NUL, CON) as its "\\.\" form.
std::optional<std::wstring> FullPath(const std::wstring& path);

// The "\\?\" form of a full path ("\\?\UNC\" for a network one); a "\\.\" device path stays as
// it is, since under "\\?\" NUL would be an ordinary file.
std::wstring Verbatim(std::wstring full);

// FullPath, then Verbatim: the path handed to every wide file call. A "\\?\" path is taken as it
// is.
std::optional<std::wstring> CallPath(const std::wstring& path);

// A relative path read from a directory that CallPath made, as a link's target is read from the
// link's directory: ".." and "." taken out there too.
std::optional<std::wstring> CallPathFrom(const std::wstring& directory,
                                         const std::wstring& relative);

}  // namespace kavronel::platform
