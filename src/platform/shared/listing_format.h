// The export listing: the contract between kavronel-exports, which writes it, and kavronel, which
// reads it item by item. Constants only: each program keeps its own code, and both agree through
// these.
#pragma once

#include <cstddef>
#include <string_view>

namespace kavronel::platform::listing {

// Where kavronel reads the listing, as its program names it, and the listing file's own name.
inline constexpr std::string_view kListingPath = "c:\\Temp\\Temp.EXP";
inline constexpr std::string_view kListingName = kListingPath.substr(kListingPath.rfind('\\') + 1);

// Item 1, read and ignored: the writer's title.
inline constexpr std::string_view kTitle = "Export table";

// Item 2: these words, then the library path up to the end of the item.
inline constexpr std::string_view kHeadWords = "Exports from ";
// The character of item 2, counted from 1, at which the library path starts.
inline constexpr std::size_t kLibraryPathColumn = kHeadWords.size() + 1;

// The column header is the first item after item 2 that holds this word; one more item (the
// writer's empty line) follows it before the exports.
inline constexpr std::string_view kHeaderWord = "hint";
inline constexpr std::string_view kColumnHeader = "ordinal hint name";
static_assert(kColumnHeader.find(kHeaderWord) != std::string_view::npos);

// The word of an export item, counted from 1, that is the export's name; a run of spaces ends a
// word.
inline constexpr long kNameWord = 3;

// What the reader makes of an item's bytes, and so what a library path or a name must not hold
// to arrive as it was written: blanks (spaces and TABs) before an item and spaces after it are
// dropped, a comma ends the item, and a quotation mark at its start quotes it.
inline constexpr char kSpace = ' ';
inline constexpr char kTab = '\t';
inline constexpr bool IsLeadingBlank(char byte) { return byte == kSpace || byte == kTab; }
inline constexpr char kItemEnd = ',';
inline constexpr char kQuotationMark = '"';

// The module path is the library path with its last three characters replaced by these, and
// the module name the module path less this many characters at its end (".BAS").
inline constexpr std::string_view kModuleExtension = "BAS";
inline constexpr std::size_t kModuleNameCut = 4;

}  // namespace kavronel::platform::listing
