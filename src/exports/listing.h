// The export listing that kavronel converts, made from a DLL's export table, and the notes for
// standard error on what it leaves out and what Visual Basic will make of it.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "exports/export_table.h"

namespace kavronel::exports {

class Listing {
 public:
  // libraryPath is quoted by every declaration kavronel writes; with vbNamesOnly, names that are
  // no Visual Basic identifiers, names that differ only in case from one before them, and data
  // exports are left out instead of kept. Which rows are kept is settled here, over the whole
  // table.
  Listing(ExportTable table, std::string_view libraryPath, bool vbNamesOnly);
  // The same for the export table read from a DLL's bytes, each name classified as the reader
  // checks it.
  Listing(std::span<const std::uint8_t> dll, std::string_view libraryPath, bool vbNamesOnly);

  // The listing's bytes, every line ended by CR LF, handed to write in blocks.
  void Write(const std::function<void(std::string_view)>& write) const;
  std::string Bytes() const;

  std::vector<std::string> notes;  // one line each, without a line end

 private:
  class NameClassifier;
  void Settle(std::string_view libraryPath, NameClassifier& classifier);
  void NoteImage();
  void NoteLeftOut(const NameClassifier& classifier);
  void SettleCaseTwins(NameClassifier& classifier);

  ExportTable table_;
  std::string head_;
  std::vector<bool> kept_;  // one bit a name
};

// Whether kavronel can carry a name (or a forwarder's target) through its listing as one word
// of one item: 1 to 255 bytes, none below 20h, 7Fh, a space, a comma or a quotation mark.
bool CarriesName(std::string_view name);

}  // namespace kavronel::exports
