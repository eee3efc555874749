/*
 * Packs the message table into one byte block at compile time and finds texts in it by walking the
 * records from the front. MessageText turns a number into its catalogue form, looks it up and
 * falls back to a general text. The texts it gives are views into the static block, so reporting a
 * failure allocates nothing here, even when memory has run out.
 */
#include "runtime/message_catalogue.h"

#include <array>
#include <cstddef>

namespace kavronel::runtime {
namespace {

struct Record {
  std::uint16_t number;
  std::string_view text;
};

// A text must hold no NUL, which would end its record early, and no record may be numbered 0xFFFF,
// the end mark.
constexpr Record kRecords[] = {
    {0x1005, "Illegal function call"},
    {0x1007, "Out of memory"},
    {0x100B, "Division by zero"},
    {0x100E, "Out of string space"},
    {0x1010, "String formula too complex"},
    {0x1018, "Device timeout"},
    {0x1019, "Device fault"},
    {0x101B, "Out of paper"},
    {0x1034, "Bad file name or number"},
    {0x1035, "File not found"},
    {0x1036, "Bad file mode"},
    {0x1037, "File already open"},
    {0x1039, "Device I/O error"},
    {0x103D, "Disk full"},
    {0x103E, "Input past end of file"},
    {0x1040, "Bad file name"},
    {0x1043, "Too many files"},
    {0x1044, "Device unavailable"},
    {0x1046, "Permission denied"},
    {0x1047, "Disk not ready"},
    {0x1048, "Disk-media error"},
    {0x104B, "Path/File access error"},
    {0x104C, "Path not found"},
    {0x1050, "Feature removed"},
    {0x10FF, "Unprintable error"},
    {0x8007, "Hit any key to return to system"},
    {0x8008, " in "},
    {0x800B, "module "},
    {0x800C, " at address "},
    {0x9000, "String space corrupt"},
    {0x9007, "Out of stack space"},
    {0x9801, "Error during run-time initialization"},
    {0x9802, "Out of memory"},
    {0x9803, "DOS memory-arena error"},
    {0x9804, "Far heap corrupt"},
    {0x9A00, "R6000\r\n- stack overflow\r\n"},
    {0x9A02, "R6002\r\n- floating point not loaded\r\n"},
    {0x9A04, "R6004\r\n- DOS 2.10 or later required"},
    {0x9AFF, "\r\nrun-time error "},
};

constexpr std::string_view kTag = "<<FMSG>>";
constexpr std::uint16_t kEndMark = 0xFFFF;

constexpr std::size_t StoredSize() {
  // Must count just what Store writes; the 2 is the end mark. With too small a size, Store would
  // index past the array and not compile.
  std::size_t size = kTag.size() + 2;
  for (const Record& record : kRecords) size += 2 + record.text.size() + 1;
  return size;
}

constexpr auto Store() {
  std::array<std::uint8_t, StoredSize()> block{};
  std::size_t at = 0;
  auto put16 = [&](std::uint16_t value) {
    block[at++] = static_cast<std::uint8_t>(value & 0xFF);
    block[at++] = static_cast<std::uint8_t>(value >> 8);
  };
  for (char c : kTag) block[at++] = static_cast<std::uint8_t>(c);
  for (const Record& record : kRecords) {
    put16(record.number);
    for (char c : record.text) block[at++] = static_cast<std::uint8_t>(c);
    block[at++] = 0x00;
  }
  put16(kEndMark);
  return block;
}

constexpr auto kStoredCatalogue = Store();

}  // namespace

std::span<const std::uint8_t> MessageCatalogue() { return kStoredCatalogue; }

std::optional<std::string_view> LookupMessage(std::span<const std::uint8_t> catalogue,
                                              std::uint16_t number) {
  // The tag is skipped, not compared; a block no longer than the tag gives none.
  std::size_t at = kTag.size();
  while (at + 2 <= catalogue.size()) {
    const std::uint16_t recordNumber =
        static_cast<std::uint16_t>(catalogue[at] | (catalogue[at + 1] << 8));
    // Tested before the number is compared, so asking for 0xFFFF finds nothing.
    if (recordNumber == kEndMark) break;
    at += 2;
    std::size_t end = at;
    while (end < catalogue.size() && catalogue[end] != 0x00) ++end;
    if (recordNumber == number) {
      return std::string_view(reinterpret_cast<const char*>(catalogue.data() + at), end - at);
    }
    // After an unterminated last text this lies past the block, and the loop ends.
    at = end + 1;
  }
  return std::nullopt;
}

std::optional<std::string_view> LookupMessage(std::uint16_t number) {
  return LookupMessage(MessageCatalogue(), number);
}

std::string_view MessageText(std::uint16_t number) {
  // Error 7 becomes 0x1007, "Out of memory"; 0x8007 stays as it is.
  if ((number >> 8) == 0) number = static_cast<std::uint16_t>(kRunTimeErrorClass + number);
  if (auto text = LookupMessage(number)) return *text;
  // Dereferenced unchecked: the table must keep its 0x10FF record.
  return *LookupMessage(kUnprintableError);
}

}  // namespace kavronel::runtime
