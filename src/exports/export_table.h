// The export directory of a PE DLL as kavronel-exports reads it: the named exports in the order
// of the export name table, and the exports that have an ordinal only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace kavronel::exports {

enum class ImageKind { kPe32, kPe32Plus };

// The processor the image is for, from the file header.
enum class Machine { kOther, kX86, kX64, kArm64 };

// The members are ordered to leave no padding: one is made and handed on per name.
struct NamedExport {
  std::uint64_t ordinal = 0;                  // the ordinal base applied
  std::uint32_t hint = 0;                     // index in the export name table
  std::uint32_t address = 0;                  // RVA
  std::string_view name;                      // the bytes before the terminating NUL
  std::optional<std::string_view> forwarder;  // the target of an export forwarded elsewhere
  // No procedure: its address lies in no section, in the headers, or in a section that cannot
  // execute. A forwarder names a procedure elsewhere.
  bool data = false;
};

// An export that no name refers to.
struct OrdinalExport {
  std::uint64_t ordinal = 0;  // the ordinal base applied
  bool data = false;          // as for a named export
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
  // The same without telling data from procedures (data is false), as the listing's rows are
  // written: that costs a lookup a name, and the names were classified when they were read.
  NamedExport Row(std::size_t index) const;
  std::string_view NameOf(std::size_t index) const;

  ImageKind kind = ImageKind::kPe32;
  Machine machine = Machine::kX86;
  std::uint16_t machineCode = 0;  // the file header's own value, for one of no Machine known
  bool dll = true;                // the file header's DLL flag; clear for a program
  bool hasDirectory = false;
  // The address table's entries with an address that no name refers to, in ascending order.
  std::vector<OrdinalExport> ordinalOnly;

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
