#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fake_dos.h"
#include "textio/run_time_error.h"
#include "textio/text_files.h"

namespace kavronel::textio {
namespace {

using Call = support::FakeDos::Call;

struct Reading {
  std::vector<std::string> items;
  std::uint16_t error = 0;  // what ended the reading
  std::string hostSaw;      // what the error said of the file
};

Reading ReadAll(std::string_view bytes, std::size_t spaceBytes = kStringSpaceBytes) {
  support::FakeDos dos;
  dos.AddFile("C:\\IN.TXT", bytes);
  StringSpace space(spaceBytes);
  TextFiles files(dos, space);
  files.OpenForInput("c:\\in.txt", 1);
  Reading reading;
  Text item(space);
  try {
    for (;;) {
      files.ReadItem(1, item);
      reading.items.emplace_back(item.View());
      EXPECT_EQ(space.Used(), item.Length()) << "the old item text is let go";
    }
  } catch (const RunTimeError& error) {
    reading.error = error.number;
    reading.hostSaw = error.hostSaw;
  }
  return reading;
}

struct ItemCase {
  std::string bytes;
  std::vector<std::string> items;
  std::uint16_t error = kInputPastEndOfFile;
};

TEST(ReadItem, CutsItemsAsTheLineRulesSay) {
  using namespace std::string_literals;
  const ItemCase cases[] = {
      {"abc\r\n  d e  \r\n", {"abc", "d e"}},
      {"\r\n   \r\nx", {"", "", "x"}},
      {"a, b\r\n", {"a", "b"}},
      {"a,\nb\r\n", {"a", "b"}},
      {"a\rb", {"a", "b"}},
      {"\ta\t \r\n", {"a\t"}},
      {"a\0b\r\n"s, {"ab"}},
      {"last", {"last"}},
      {"   ", {}},
      {"", {}},
      // Lines ended by LF alone, or by LF CR, run together.
      {"a\nb\nc,d", {"abc", "d"}},
      {"a\n\rb\n\n\rc\r\nd", {"abc", "d"}},
      {"a\n\r\rb", {"a", "b"}},
      // Ctrl-Z ends the file, whatever follows.
      {"ab\x1a"
       "cd\r\n",
       {"ab"}},
      {"ab\r\n\x1a\r\n", {"ab"}},
      // Quoted items.
      {"\"q, r\"  ,next\r\n", {"q, r", "next"}},
      {"\"q\" tail\r\n", {"q", "tail"}},
      {"\"a\r\nb\0\"\r\nc"s, {"a\r\nb", "c"}},
      {"\"q\"\rz", {"q", "z"}},
      {"\"\"\r\n\"open", {"", "open"}},
      {"  \"x\"", {"x"}},
      // A quote after a TAB still opens a quoted value inside the unquoted item.
      {"\t \"x, y\" z\r\n", {"x", "y\" z"}},
      {"\t\"x y\" z\r\n", {"x y"}},
      {"\t\"open  \r\n", {"open  "}},
  };
  for (const auto& c : cases) {
    Reading reading = ReadAll(c.bytes);
    EXPECT_EQ(reading.items, c.items) << testing::PrintToString(c.bytes);
    EXPECT_EQ(reading.error, c.error) << testing::PrintToString(c.bytes);
  }
}

// The end of an item found at every place of the bytes searched at once and of the 512-byte
// buffer: after a line of filler, an item of letters with a TAB (and for odd lengths a NUL) in
// it and each of the bytes that may end it, then a last item.
TEST(ReadItem, AnItemEndsWhereverItsStopLies) {
  using namespace std::string_literals;
  struct Stop {
    std::string bytes;
    bool fileGoesOn;
  };
  const Stop stops[] = {{","s, true}, {"\r\n"s, true}, {"\x1a"s, false}};
  for (std::size_t filler : {0, 440, 470, 490, 500, 505, 509, 511}) {
    for (std::size_t length = 2; length <= 40; ++length) {
      std::string item(length, 'k');
      item[length / 2] = '\t';
      const std::string kept = item;
      if (length % 2 != 0) item.insert(1, 1, '\0');  // the usual line has none
      for (const Stop& stop : stops) {
        const std::string line = filler < 2 ? "" : std::string(filler - 2, 'f') + "\r\n";
        Reading reading = ReadAll(line + item + stop.bytes + "last\r\n");
        std::vector<std::string> expected;
        if (!line.empty()) expected.push_back(std::string(filler - 2, 'f'));
        expected.push_back(kept);
        if (stop.fileGoesOn) expected.push_back("last");
        EXPECT_EQ(reading.items, expected) << filler << " " << length << " " << stop.bytes[0];
      }
    }
  }
}

// A file whose end comes before its first item is whole, while its bytes hold an LF with no CR
// before it, has lines ended by LF alone; the read that meets the end says so. Any other end
// says nothing.
TEST(ReadItem, TheEndTellsOfLinesEndedByLineFeedAlone) {
  const std::string kSaid = "C:\\IN.TXT: its lines end in LF alone, not in CR LF";
  const std::string longLines = std::string(300, 'a') + "\n" + std::string(300, 'b') + "\n";
  const struct {
    const char* name;
    std::string bytes;
    bool said;
  } cases[] = {
      {"LF line ends", "Title\nExports from C:\\LIBS\\MATHX.DLL\n", true},
      {"one line", "Title\n", true},
      {"ended by Ctrl-Z", "Title\nnext\n\x1a\r\nmore\r\n", true},
      {"over more than one block", longLines, true},
      {"LF CR line ends", "a\n\rb\n\r", true},
      {"CR LF line ends", "Title\r\n", false},
      {"no line end", "Title", false},
      {"a lone CR ends the first item, the end its line end", "a\nb\r", true},
      {"past the second item", "Title\r\nb\nc\n", false},
      {"spaces after the first item", "Title\r\n  \n", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Reading reading = ReadAll(c.bytes);
    EXPECT_EQ(reading.error, kInputPastEndOfFile);
    EXPECT_EQ(reading.hostSaw, c.said ? kSaid : "");
  }
}

TEST(ReadItem, AnItemHoldsAtMost32766Bytes) {
  Reading longest = ReadAll(std::string(32766, 'x') + "\r\nnext");
  ASSERT_EQ(longest.items.size(), 2u);
  EXPECT_EQ(longest.items[0].size(), 32766u);
  EXPECT_EQ(longest.items[1], "next");

  Reading too_long = ReadAll(std::string(32767, 'x') + "\r\n");
  EXPECT_TRUE(too_long.items.empty());
  EXPECT_EQ(too_long.error, kIllegalFunctionCall);

  // Dropped bytes do not count.
  EXPECT_EQ(ReadAll(std::string(32766, 'x') + std::string(10, '\0')).items.size(), 1u);
}

TEST(ReadItem, RunningOutOfStringSpaceWhileCollecting) {
  EXPECT_EQ(ReadAll(std::string(255, 'x'), 255).items.size(), 1u);
  Reading reading = ReadAll(std::string(301, 'x'), 300);
  EXPECT_TRUE(reading.items.empty());
  EXPECT_EQ(reading.error, kOutOfStringSpace);
}

TEST(ReadItem, ReadsOneBlockOf512BytesAtATime) {
  support::FakeDos dos;
  dos.AddFile("C:\\IN.TXT", std::string(1100, 'x'));
  StringSpace space;
  TextFiles files(dos, space);
  files.OpenForInput("C:\\IN.TXT", 1);
  Text item(space);
  files.ReadItem(1, item);
  EXPECT_EQ(item.Length(), 1100u);
  EXPECT_EQ(dos.CountOf(Call::kRead), 4u);  // 512, 512, 76, then the end
  EXPECT_THROW(files.ReadItem(1, item), RunTimeError);
  EXPECT_EQ(dos.CountOf(Call::kRead), 4u) << "the end, once met, stays";
}

TEST(ReadItem, NeedsAnInputFileOpenUnderTheNumber) {
  support::FakeDos dos;
  StringSpace space;
  TextFiles files(dos, space);
  Text item(space, "old");
  files.OpenForOutput("C:\\OUT.TXT", 2);
  for (auto [number, error] : {std::pair{1, kBadFileNameOrNumber}, {2, kInputPastEndOfFile}}) {
    try {
      files.ReadItem(number, item);
      ADD_FAILURE() << number;
    } catch (const RunTimeError& raised) {
      EXPECT_EQ(raised.number, error);
    }
  }
  EXPECT_EQ(item.View(), "old");
}

}  // namespace
}  // namespace kavronel::textio
