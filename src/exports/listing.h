// The export listing that kavronel converts, made from a DLL's export table, and the notes for
// standard error on what it leaves out and what Visual Basic will make of it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "exports/export_table.h"

namespace kavronel::exports {

struct Listing {
  std::string bytes;               // every line ended by CR LF
  std::vector<std::string> notes;  // one line each, without a line end
};

// libraryPath is quoted by every declaration kavronel writes; with vbNamesOnly, names that are
// no Visual Basic identifiers are left out instead of kept.
Listing MakeListing(const ExportTable& table, std::string_view libraryPath, bool vbNamesOnly);

// Whether kavronel can carry a name (or a forwarder's target) through its listing as one word
// of one item: 1 to 255 bytes, none below 20h, 7Fh, a space, a comma or a quotation mark.
bool CarriesName(std::string_view name);

// Bytes as standard error shows them: printable ASCII as it is, every other byte escaped
// (\x01), a long text cut short.
std::string Shown(std::string_view bytes, std::size_t longest = 40);

}  // namespace kavronel::exports
