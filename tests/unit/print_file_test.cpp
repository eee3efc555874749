// Printing into files: the exact bytes, the 512-byte buffer and its write-outs, devices.
#include <gtest/gtest.h>

#include <string>

#include "platform/dos/dos.h"
#include "support/fake_dos.h"
#include "support/printer_rig.h"
#include "textio/joined_text.h"
#include "textio/run_time_error.h"

namespace kavronel::textio {
namespace {

using Call = support::FakeDos::Call;

constexpr const char* kModule = "C:\\KAV.BAS";
constexpr const char* kDevice = "C:\\DEVICE";

struct Files : support::PrinterRig<> {
  Files() { files.OpenForOutput(kModule, 2); }
  void Print(std::string_view text, Separator separator = Separator::kJoined, int number = 2) {
    printer.PrintItem(Channel::File(number), text, separator);
  }
  std::size_t Written() const { return dos.Contents(kModule).value_or("").size(); }
};

std::string Bytes(std::size_t count, char first = 'a') {
  std::string text;
  for (std::size_t i = 0; i < count; ++i)
    text += static_cast<char>(static_cast<std::size_t>(first) + i % 26);
  return text;
}

TEST(FileOutput, BytesGoInUnchangedWithCrLfLineEndsAndNoLineWidth) {
  Files f;
  f.Print("Attribute VB_Name = ", Separator::kJoined);
  f.Print("\"KAV\"", Separator::kEndOfLine);
  std::string longLine = "Declare Sub " + Bytes(300) + " Lib \"C:\\KAV.DLL\" (ByVal X)";
  f.Print(longLine, Separator::kEndOfLine);
  f.Print(std::string("\t\x1a\r\n\f\x1b\x7f\xff", 8), Separator::kNextZone);
  f.files.CloseAllFiles();
  EXPECT_EQ(f.dos.Contents(kModule), "Attribute VB_Name = \"KAV\"\r\n" + longLine + "\r\n" +
                                         std::string("\t\x1a\r\n\f\x1b\x7f\xff", 8) +
                                         std::string(12, ' '));
}

TEST(FileOutput, ThePrintColumnCountsBytesFromSpaceOnAndRestartsAtCr) {
  struct Case {
    std::string text;
    int column;
  };
  const Case cases[] = {
      {"abc", 3},
      {"ab\tc\x01\x1f", 3},
      {"ab\rcd", 2},
      {"ab\ncd", 4},
      {"x\r\n", 0},
      {"\x7f\x80\xff", 3},
      {Bytes(300), 300 % 256},
      // Past eight bytes: a CR or a byte below 32 in the last word, or in the first.
      {"abcdefghijk\rlm", 2},
      {"abcdefgh\x01ij", 10},
      {"\rbcdefghijk", 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 10));
    Files f;
    f.Print(c.text);
    EXPECT_EQ(f.files.Find(2)->printColumn, c.column);
    f.Print("", Separator::kNextZone);  // the zone follows from that column
    EXPECT_EQ(f.files.Find(2)->printColumn,
              c.column + kPrintZoneWidth - c.column % kPrintZoneWidth);
  }
}

TEST(FileOutput, AJoinPrintsAsItsPartsTogetherWould) {
  struct Case {
    std::size_t before;  // bytes already in the buffer
    std::string parts[3];
  };
  const Case cases[] = {
      {0, {"Declare Sub ", "Name", " Lib \"C:\\KAV.DLL\""}},
      {0, {"", "a", ""}},
      {3, {"ab\tc", "\r", "de"}},                    // the column restarts inside a part
      {10, {"abcdefgh\x01", "ijklmnop", "\n\x1f"}},  // low bytes in the first and last word
      {490, {Bytes(10), Bytes(12), Bytes(5)}},       // the buffer fills inside a part
      {500, {Bytes(12), "", Bytes(600)}},            // and a whole buffer more goes straight out
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.parts[0] + c.parts[1] + c.parts[2]);
    Files joined;
    Files whole;
    joined.Print(Bytes(c.before, 'A'));
    whole.Print(Bytes(c.before, 'A'));
    {
      const JoinedText join(joined.space, {c.parts[0], c.parts[1], c.parts[2]});
      joined.printer.PrintItem(Channel::File(2), join, Separator::kNextZone);
      EXPECT_EQ(joined.space.Used(), c.parts[0].size() + c.parts[1].size() + c.parts[2].size());
    }
    EXPECT_EQ(joined.space.Used(), 0u);
    whole.Print(c.parts[0] + c.parts[1] + c.parts[2], Separator::kNextZone);
    EXPECT_EQ(joined.files.Find(2)->printColumn, whole.files.Find(2)->printColumn);
    EXPECT_EQ(joined.dos.CountOf(Call::kWrite), whole.dos.CountOf(Call::kWrite));
    joined.files.CloseAllFiles();
    whole.files.CloseAllFiles();
    EXPECT_EQ(joined.dos.Contents(kModule), whole.dos.Contents(kModule));
  }
}

TEST(FileOutput, TheBufferGoesOutWhenItFills) {
  Files f;
  f.Print(Bytes(511));
  EXPECT_EQ(f.dos.CountOf(Call::kWrite), 0u);
  f.Print("!");
  EXPECT_EQ(f.dos.CountOf(Call::kWrite), 2u) << "the cut of the old contents, then 512 bytes";
  EXPECT_EQ(f.Written(), 512u);
  f.Print(Bytes(511), Separator::kEndOfLine);  // the line end crosses the next boundary
  EXPECT_EQ(f.Written(), 1024u);
  f.files.CloseAllFiles();
  EXPECT_EQ(f.dos.Contents(kModule), Bytes(511) + "!" + Bytes(511) + "\r\n");
}

TEST(FileOutput, ARestOfAWholeBufferAfterAWriteOutGoesStraightToTheFile) {
  struct Case {
    std::size_t before;   // bytes waiting in the buffer
    std::size_t length;   // of the print
    std::size_t writes;   // data writes during the print
    std::size_t written;  // bytes on disk after the print
  };
  const Case cases[] = {
      {0, 1500, 2, 1500},  // 512 through the buffer, the 988 left in one write
      {500, 1100, 2, 1600}, {500, 524, 2, 1024},  // the rest is exactly one buffer
      {500, 523, 1, 512},                         // the rest is less: it waits in the buffer
      {0, 4096, 2, 4096},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.before << " + " << c.length);
    Files f;
    std::string first = Bytes(c.before, 'A');
    std::string text = Bytes(c.length);
    f.Print(first);
    std::size_t writesBefore = f.dos.CountOf(Call::kWrite);
    f.Print(text);
    EXPECT_EQ(f.dos.CountOf(Call::kWrite) - writesBefore, c.writes + 1) << "and the cut";
    EXPECT_EQ(f.Written(), c.written);
    f.files.CloseAllFiles();
    EXPECT_EQ(f.dos.Contents(kModule), first + text);
  }
}

TEST(FileOutput, AShortWriteIsDiskFullWithTheFileClosed) {
  for (std::size_t length : {512u, 2000u}) {
    SCOPED_TRACE(length);
    Files f;
    // The write-out; the cut of the new file before it writes nothing.
    f.dos.ShortenWrite(1, 10);
    try {
      f.Print(Bytes(length));
      ADD_FAILURE() << "no error";
    } catch (const RunTimeError& error) {
      EXPECT_EQ(error.number, kDiskFull);
    }
    EXPECT_EQ(f.files.Find(2), nullptr);
    EXPECT_EQ(f.dos.OpenHandles(), 0u);
    EXPECT_EQ(f.Written(), 502u) << "what was written stays; the rest is lost";
    EXPECT_EQ(f.dos.CountOf(Call::kWrite), 2u) << "nothing more after the failure";
  }
}

TEST(FileOutput, ACharacterDeviceDropsCtrlZAndTakesEveryByteAtOnce) {
  Files f;
  f.dos.memory().AddDevice(kDevice);
  f.files.OpenForOutput(kDevice, 3);
  ASSERT_TRUE(f.files.Find(3)->characterDevice);
  f.Print(
      "a\x1a"
      "b",
      Separator::kEndOfLine, 3);
  EXPECT_EQ(f.dos.Contents(kDevice), "ab\r\n");
  std::size_t writes = f.dos.CountOf(Call::kWrite);
  f.Print(Bytes(1200), Separator::kJoined, 3);
  EXPECT_EQ(f.dos.CountOf(Call::kWrite) - writes, 1200u) << "no write past the buffer";
  EXPECT_EQ(f.dos.Contents(kDevice), "ab\r\n" + Bytes(1200));
}

}  // namespace
}  // namespace kavronel::textio
