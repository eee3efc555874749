// The export directory of a PE DLL as kavronel-exports reads it: the named exports in the order
// of the export name table, and how many exports have an ordinal only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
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

class ImageExports;

// Given each name as the table is checked, so that a reader of every name need not read it again.
class NameVisitor {
 public:
  virtual ~NameVisitor() = default;
  // Before the first name: how many the table holds. Not called for a DLL without names.
  virtual void Count(std::size_t names) = 0;
  // Each named export, in the name table's order, with its index there.
  virtual void Name(std::uint32_t index, const NamedExport& entry) = 0;
};

// The named exports of a DLL, each one worked out from the file's tables when it is asked for,
// so that a table of a million names costs no memory of its own per name.
class ExportTable {
 public:
  ExportTable() = default;
  // A table held whole in memory, as a test gives it.
  explicit ExportTable(std::vector<NamedExport> named);

  std::size_t size() const;
  NamedExport operator[](std::size_t index) const;
  std::string_view NameOf(std::size_t index) const;

  ImageKind kind = ImageKind::kPe32;
  bool dll = true;  // the file header's DLL flag; clear for a program
  bool hasDirectory = false;
  std::size_t ordinalOnly = 0;  // address table entries that no name refers to

 private:
  friend ExportTable ReadExportTable(std::span<const std::uint8_t> bytes, NameVisitor& visitor);

  std::shared_ptr<const ImageExports> image_;
  std::vector<NamedExport> held_;
};

// Reads the export directory of the image held in bytes, checking every read against the
// bounds of the file and of the section it lies in, and every named export once: a Failure
// says what is wrong, and a table given has no fault left to find. Names and forwarder targets
// point into bytes, which must outlive the table.
ExportTable ReadExportTable(std::span<const std::uint8_t> bytes);
// The same, handing visitor each name as it is checked.
ExportTable ReadExportTable(std::span<const std::uint8_t> bytes, NameVisitor& visitor);

}  // namespace kavronel::exports
