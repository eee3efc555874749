// The host file calls of kavronel-exports: reading the DLL, writing the listing. The only place
// that differs between POSIX and Windows.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kavronel::exports {

// The whole file, or why it cannot be read (as "cannot open: No such file or directory").
struct FileBytes {
  std::vector<std::uint8_t> bytes;
  std::optional<std::string> fault;
};
FileBytes ReadWholeFile(const std::string& path);

// Each gives why the bytes could not be written, or none. Standard output takes the bytes as
// they are (no line-end translation on Windows); a file is written under a temporary name in
// its directory and renamed into place, so it holds all of the bytes or keeps what it held.
std::optional<std::string> WriteStandardOutput(std::string_view bytes);
std::optional<std::string> WriteWholeFile(const std::string& path, std::string_view bytes);

}  // namespace kavronel::exports
