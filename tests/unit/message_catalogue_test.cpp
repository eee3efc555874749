/*
 * Checks how message numbers become texts, first by searching a small hand-made block of records
 * and then by asking the built-in catalogue for known numbers.
 */
#include "runtime/message_catalogue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kavronel::runtime {
namespace {

std::vector<std::uint8_t> Block(std::string_view bytes) { return {bytes.begin(), bytes.end()}; }

TEST(MessageCatalogue, LookupTakesTheFirstRecordAndStopsAtTheEndMark) {
  using namespace std::string_view_literals;
  // Each record is a number, low byte first, and a text ended by NUL, so \x01\x10 is 0x1001. The
  // sv literal keeps the NULs inside the block. A text here must not start with a hex digit, which
  // the \x escape before it would swallow.
  const auto block = Block("<<FMSG>>\x01\x10one\0\x01\x10two\0\xFF\xFF\x02\x10gone\0"sv);
  EXPECT_EQ(LookupMessage(block, 0x1001), "one");
  EXPECT_EQ(LookupMessage(block, 0x1002), std::nullopt);
}

TEST(MessageCatalogue, MessageTextOfEachKind) {
  // 53 and 0x1035 give one text, as 0x35 is 53; 99 and 0x9999 have none of their own.
  const std::vector<std::pair<std::uint16_t, std::string>> cases = {
      {53, "File not found"},
      {0x1035, "File not found"},
      {61, "Disk full"},
      {62, "Input past end of file"},
      {76, "Path not found"},
      {99, "Unprintable error"},
      {0x8007, "Hit any key to return to system"},
      {0x9000, "String space corrupt"},
      {0x9999, "Unprintable error"},
      {0x9A00, "R6000\r\n- stack overflow\r\n"},
      {0x9AFF, "\r\nrun-time error "},
  };
  for (const auto& [number, text] : cases) EXPECT_EQ(MessageText(number), text) << number;
}

}  // namespace
}  // namespace kavronel::runtime
