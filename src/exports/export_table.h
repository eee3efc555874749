// The export directory of a PE DLL as kavronel-exports reads it: the named exports in the order
// of the export name table, and how many exports have an ordinal only.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace kavronel::exports {

enum class ImageKind { kPe32, kPe32Plus };

struct NamedExport {
  std::uint64_t ordinal = 0;                  // the ordinal base applied
  std::uint32_t hint = 0;                     // index in the export name table
  std::string_view name;                      // the bytes before the terminating NUL
  std::uint32_t address = 0;                  // RVA
  std::optional<std::string_view> forwarder;  // the target of an export forwarded elsewhere
};

struct ExportTable {
  ImageKind kind = ImageKind::kPe32;
  bool hasDirectory = false;
  std::vector<NamedExport> named;
  std::size_t ordinalOnly = 0;  // address table entries that no name refers to
};

// A file that is no PE image, or whose headers or export data break the format: what() says
// what is wrong, in words for the user.
class MalformedImage : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads the export directory of the image held in bytes, checking every read against the
// bounds of the file and of the section it lies in; throws MalformedImage. Names and forwarder
// targets point into bytes, so that many names sharing one long string cost nothing each.
ExportTable ReadExportTable(std::span<const std::uint8_t> bytes);

}  // namespace kavronel::exports
