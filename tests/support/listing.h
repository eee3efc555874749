// Export listings and the modules the conversion makes of them, as bytes: for the built program
// on a temporary drive and for the conversion on fake services alike.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/shared/listing_format.h"

namespace kavronel::support {

// Where the program reads its listing, as a DOS name and as a path under drive C's directory.
inline constexpr std::string_view kListingDosName = "C:\\TEMP\\TEMP.EXP";
inline constexpr std::string_view kListingPath = "Temp/Temp.EXP";
// Where it writes the module of a Listing below, and what it shows first on the console.
inline constexpr std::string_view kModuleDosName = "C:\\LIBS\\MATHX.BAS";
inline constexpr std::string_view kModulePath = "LIBS/MATHX.BAS";
inline constexpr std::string_view kModuleLine = "C:\\LIBS\\MATHX.BAS = C:\\LIBS\\MATHX\r\n";

// Lines with CR LF after each.
inline std::string DosLines(std::initializer_list<std::string_view> lines) {
  std::string text;
  for (std::string_view line : lines) {
    text += line;
    text += "\r\n";
  }
  return text;
}

// The line of a listing that names the library.
inline std::string LibraryLine(std::string_view libraryPath) {
  return std::string(platform::listing::kHeadWords) + std::string(libraryPath);
}

// The head of the listing kavronel-exports writes for this library path: the title, the line
// that names the library, the column header and the empty line under it.
inline std::string ListingHead(std::string_view libraryPath) {
  namespace listing = platform::listing;
  return DosLines({listing::kTitle, LibraryLine(libraryPath), listing::kColumnHeader, ""});
}

// The listing of C:\LIBS\MATHX.DLL: the head, the export lines and, unless left out, the empty
// line that ends the list.
inline std::string Listing(const std::vector<std::string>& exportLines, bool endItem = true) {
  std::string text = ListingHead("C:\\LIBS\\MATHX.DLL");
  for (const std::string& line : exportLines) text += line + "\r\n";
  if (endItem) text += "\r\n";
  return text;
}

// The name of the i-th of many exports; all have the same length.
inline std::string ExportName(int i) { return "Export" + std::to_string(10000 + i); }

// Export lines for the names ExportName(0) to ExportName(count - 1).
inline std::vector<std::string> ExportLines(int count) {
  std::vector<std::string> lines;
  for (int i = 0; i < count; ++i) lines.push_back("1 0 " + ExportName(i) + " (A000)");
  return lines;
}

inline std::string Declaration(std::string_view name) {
  return "Declare Sub " + std::string(name) + " Lib \"C:\\LIBS\\MATHX.DLL\" (ByVal X)\r\n";
}

// The module of a Listing that declares these names.
inline std::string Module(const std::vector<std::string>& names) {
  std::string module = "Attribute VB_Name = \"C:\\LIBS\\MATHX\"\r\n";
  for (const std::string& name : names) module += Declaration(name);
  return module;
}

// The module of a Listing of ExportLines(count).
inline std::string ModuleOfExports(int count) {
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) names.push_back(ExportName(i));
  return Module(names);
}

}  // namespace kavronel::support
