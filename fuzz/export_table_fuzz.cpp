// The PE export reader and the listing writer over any file: either the reader names a fault,
// or it gives names that lie inside the file and a listing whose every row kavronel can carry.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>

#include "exports/export_table.h"
#include "exports/failure.h"
#include "exports/listing.h"
#include "support/listing.h"

using namespace kavronel;

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

bool Inside(std::string_view text, std::span<const std::uint8_t> bytes) {
  const auto* start = reinterpret_cast<const char*>(bytes.data());
  return text.data() >= start && text.data() + text.size() < start + bytes.size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  exports::ExportTable table;
  try {
    table = exports::ReadExportTable(bytes);
  } catch (const exports::Failure& fault) {
    Require(std::string_view(fault.what()).find('\n') == std::string_view::npos);
    return 0;
  }
  for (std::size_t i = 0; i < table.size(); ++i) {
    const exports::NamedExport entry = table[i];
    // Each name and forwarder ends before its NUL within the file.
    Require(Inside(entry.name, bytes) && entry.name.data()[entry.name.size()] == '\0');
    if (entry.forwarder) Require(Inside(*entry.forwarder, bytes));
  }
  const exports::Listing listing(table, "C:\\LIBS\\MATHX.DLL", data[0] & 1);
  const std::string text = listing.Bytes();
  const std::string head = support::ListingHead("C:\\LIBS\\MATHX.DLL");
  Require(text.starts_with(head) && text.ends_with("\r\n\r\n"));
  // Every row is "<ordinal> <hint> <name> (...)" with a name kavronel takes as the third word.
  std::string_view rows(text);
  rows.remove_prefix(head.size());
  std::size_t count = 0;
  while (rows.size() > 2) {
    const std::size_t end = rows.find("\r\n");
    const std::string_view row = rows.substr(0, end);
    const std::size_t first = row.find(' ');
    const std::size_t second = row.find(' ', first + 1);
    const std::size_t third = row.find(' ', second + 1);
    Require(first != 0 && second != std::string_view::npos && third != std::string_view::npos);
    Require(exports::CarriesName(row.substr(second + 1, third - second - 1)));
    Require(row.substr(third + 1).starts_with("(") && row.ends_with(")"));
    rows.remove_prefix(end + 2);
    ++count;
  }
  Require(rows == "\r\n" && count <= table.size());
  for (const std::string& note : listing.notes) Require(note.find('\n') == std::string::npos);
  // Classifying each name as the check reads it gives the same listing and notes.
  const exports::Listing direct(bytes, "C:\\LIBS\\MATHX.DLL", data[0] & 1);
  Require(direct.Bytes() == text && direct.notes == listing.notes);
  return 0;
}
