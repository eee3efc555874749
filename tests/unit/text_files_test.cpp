#include "textio/text_files.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/buffered_print.h"
#include "support/fake_dos.h"
#include "support/raised_error.h"
#include "textio/run_time_error.h"

namespace kavronel::textio {
namespace {

using platform::DosAnswer;
using support::ErrorOf;
using support::FakeDos;
using Call = FakeDos::Call;

// One scripted failure: the nth call of a kind gets this answer instead of the normal one. The
// same answer can lead to different run-time errors depending on the extended error, so a case may
// give one or leave it out.
struct Fault {
  FakeDos::Nth call;
  DosAnswer answer;
  std::optional<std::uint16_t> extendedError = std::nullopt;
};

// Members are built in the order they stand, so the files come after the DOS and the string space
// they are given, and are destroyed before them. Keep them last.
class TextFilesTest : public ::testing::Test {
 protected:
  void Print(int number, std::string_view bytes) { support::PutInBuffer(files, number, bytes); }
  // An empty list of numbers closes whatever is open. The result is the error raised on the way,
  // or 0 when none was.
  std::uint16_t CloseAll() {
    return ErrorOf([&] { files.CloseFiles({}); });
  }

  support::FakeDos dos;
  StringSpace space;
  TextFiles files{dos, space};
};

// An empty fault list stands for a file that really is missing, rather than for an open that
// succeeds.
struct OpenCase {
  FileMode mode;
  std::vector<Fault> faults;
  std::uint16_t error;
};

TEST_F(TextFilesTest, DosOpenErrorsGiveTheirRunTimeErrors) {
  const auto in = FileMode::kInput, out = FileMode::kOutput;
  const auto failed = DosAnswer::Failed;
  // Output of a missing file: open, create, close, open again.
  const FakeDos::Nth open{Call::kOpen, 1}, create{Call::kCreate, 1}, close{Call::kClose, 1},
      reopen{Call::kOpen, 2}, device{Call::kGetDeviceInformation, 1};
  // The stage matters as much as the code. Answer 3 means path not found at the first open but too
  // many files at the reopen, and 12 is file not found for input but too many files for output.
  // Answer 5 is split further by the extended error: 32 or 33 give permission denied, while a bare
  // 5 gives a path/file access error when opening but too many files when creating.
  const OpenCase cases[] = {
      {in, {}, kFileNotFound},
      {in, {{open, failed(3)}}, kPathNotFound},
      {in, {{open, failed(4)}}, kTooManyFiles},
      {in, {{open, failed(5), 32}}, kPermissionDenied},
      {in, {{open, failed(5), 33}}, kPermissionDenied},
      {in, {{open, failed(5), 5}}, kPathFileAccessError},
      {in, {{open, failed(5)}}, kPathFileAccessError},
      {in, {{open, failed(12)}}, kFileNotFound},
      {out, {{open, failed(3)}}, kPathNotFound},
      {out, {{open, failed(4)}}, kTooManyFiles},
      {out, {{open, failed(5), 32}}, kPermissionDenied},
      {out, {{open, failed(5), 5}}, kPathFileAccessError},
      {out, {{open, failed(5)}}, kPathFileAccessError},
      {out, {{open, failed(12)}}, kTooManyFiles},
      {out, {{create, failed(5), 82}}, kTooManyFiles},
      {out, {{create, failed(5)}}, kTooManyFiles},
      {out, {{create, failed(5), 5}}, kPathFileAccessError},
      {out, {{create, failed(2)}}, kFileNotFound},
      {out, {{create, failed(4)}}, kTooManyFiles},
      {out, {{close, failed(6)}}, kPathFileAccessError},
      {out, {{reopen, failed(5), 32}}, kPermissionDenied},
      {out, {{reopen, failed(5)}}, kPathFileAccessError},
      {out, {{reopen, failed(2)}}, kFileNotFound},
      {out, {{reopen, failed(3)}}, kTooManyFiles},
      {in, {{device, failed(1)}}, kDeviceIoError},
  };
  for (const auto& c : cases) {
    // Each row needs a new DOS because the faults count calls from 1. With a shared one, the first
    // open of the second row would no longer be open number 1.
    FakeDos faulty;
    faulty.AddFile("C:\\IN.TXT", "x");
    for (const Fault& fault : c.faults)
      faulty.FailCall(fault.call, fault.answer, fault.extendedError);
    TextFiles faultyFiles(faulty, space);
    std::uint16_t error = ErrorOf([&] {
      // The file for output is not added to the fake, so each output row that gets past its first
      // open goes on to create, close and reopen.
      if (c.mode == in) faultyFiles.OpenForInput(c.faults.empty() ? "C:\\NO.TXT" : "C:\\IN.TXT", 1);
      if (c.mode == out) faultyFiles.OpenForOutput("C:\\OUT.TXT", 1);
    });
    // The row number is the distance of the element from the start of the table, so the loop has
    // to take its cases by reference. A copy would lie outside the array.
    const std::size_t row = static_cast<std::size_t>(&c - cases);
    EXPECT_EQ(error, c.error) << "row " << row;
    EXPECT_EQ(faultyFiles.Find(1), nullptr) << "row " << row;
    // This also covers the device row, where the open has already succeeded: its handle must be
    // given back before the error is raised.
    EXPECT_EQ(faulty.OpenHandles(), 0u) << "row " << row;
  }
}

// Adding the subdirectory makes its parent exist too, so a missing name in C:\TEMP is file not
// found while one in C:\NODIR is path not found.
TEST_F(TextFilesTest, MissingFilesAndMissingDirectories) {
  dos.AddDirectory("C:\\TEMP\\SUB");
  EXPECT_EQ(ErrorOf([&] { files.OpenForInput("C:\\TEMP\\NO.TXT", 1); }), kFileNotFound);
  EXPECT_EQ(ErrorOf([&] { files.OpenForInput("C:\\NODIR\\NO.TXT", 1); }), kPathNotFound);
  EXPECT_EQ(ErrorOf([&] { files.OpenForOutput("C:\\NODIR\\NO.TXT", 1); }), kPathNotFound);
  // An output open that fails for want of the directory stops there and does not try to create the
  // file.
  EXPECT_EQ(dos.CountOf(Call::kCreate), 0u);
  files.OpenForOutput("C:\\TEMP\\SUB\\NEW.TXT", 1);
  EXPECT_EQ(dos.Contents("C:\\TEMP\\SUB\\NEW.TXT"), "");
}

// The first open fails because the file is missing, which leads to the create. The cut stays
// pending even though the new file is already empty.
TEST_F(TextFilesTest, MissingOutputFileIsCreatedClosedAndOpenedAgain) {
  files.OpenForOutput("C:\\OUT.TXT", 2);
  EXPECT_EQ(dos.Log(), (std::vector{Call::kFreeSpace, Call::kOpen, Call::kCreate, Call::kClose,
                                    Call::kOpen, Call::kGetDeviceInformation}));
  EXPECT_EQ(dos.Contents("C:\\OUT.TXT"), "");
  EXPECT_TRUE(files.Find(2)->truncatePending);
}

struct CriticalCase {
  std::uint16_t code;
  bool diskError;
  std::optional<std::uint16_t> extendedError;
  std::uint16_t error;
};

TEST_F(TextFilesTest, CriticalErrorsGiveTheirRunTimeErrors) {
  // An extended error of 32 or 33 wins over the critical code. Otherwise the disk flag decides
  // between errors for one code: not ready is disk not ready on a disk but a timeout on another
  // device.
  const CriticalCase cases[] = {
      {platform::kCriticalNotReady, true, 32, kPermissionDenied},
      {platform::kCriticalGeneralFailure, false, 33, kPermissionDenied},
      {platform::kCriticalWriteProtected, true, std::nullopt, kPermissionDenied},
      {platform::kCriticalUnknownUnit, false, std::nullopt, kDeviceUnavailable},
      {platform::kCriticalOutOfPaper, false, std::nullopt, kOutOfPaper},
      {platform::kCriticalWriteFault, false, std::nullopt, kDeviceFault},
      {platform::kCriticalNotReady, true, std::nullopt, kDiskNotReady},
      {platform::kCriticalUnknownMedia, true, std::nullopt, kDiskMediaError},
      {platform::kCriticalNotReady, false, std::nullopt, kDeviceTimeout},
      {platform::kCriticalUnknownMedia, false, std::nullopt, kDeviceIoError},
      {platform::kCriticalGeneralFailure, true, std::nullopt, kDeviceIoError},
  };
  for (const auto& c : cases) {
    FakeDos faulty;
    faulty.AddFile("C:\\IN.TXT", "x");
    faulty.FailCall({Call::kOpen, 1}, DosAnswer::Critical(c.code, c.diskError), c.extendedError);
    TextFiles faultyFiles(faulty, space);
    EXPECT_EQ(ErrorOf([&] { faultyFiles.OpenForInput("C:\\IN.TXT", 1); }), c.error) << c.code;
    // Of these rows only the write-protected one expects the disk to be reset.
    bool reset = c.code == platform::kCriticalWriteProtected && !c.extendedError;
    EXPECT_EQ(faulty.CountOf(Call::kDiskReset), reset ? 1u : 0u) << c.code;
  }
}

// The calls break several rules at once to show which is checked first. A number of 256 is refused
// before the name is looked at, a wildcard name comes next, and a number of 0 is noticed only once
// the name is good.
TEST_F(TextFilesTest, ChecksComeInTheirOrder) {
  dos.AddFile("C:\\IN.TXT", "x");
  files.OpenForInput("C:\\IN.TXT", 1);
  EXPECT_EQ(ErrorOf([&] { files.OpenForInput("C:\\IN.TXT", 256); }), kBadFileNameOrNumber);
  EXPECT_EQ(ErrorOf([&] { files.OpenForInput("C:\\*.TXT", 256); }), kBadFileNameOrNumber);
  EXPECT_EQ(ErrorOf([&] { files.OpenForInput("C:\\*.TXT", 1); }), kBadFileName);
  EXPECT_EQ(ErrorOf([&] { files.OpenForInput("C:\\*.TXT", 0); }), kBadFileName);
  EXPECT_EQ(ErrorOf([&] { files.OpenForInput("C:\\IN.TXT", 0); }), kBadFileNameOrNumber);
  EXPECT_EQ(ErrorOf([&] { files.OpenForOutput("C:\\IN.TXT", 1); }), kFileAlreadyOpen);
  // One file may be read under two numbers but written under one only.
  files.OpenForInput("c:\\in.txt", 2);
  EXPECT_EQ(ErrorOf([&] { files.OpenForOutput("C:\\IN.TXT", 3); }), kFileAlreadyOpen);
  files.OpenForOutput("C:\\OUT.TXT", 3);
  EXPECT_EQ(ErrorOf([&] { files.OpenForInput("C:\\OUT.TXT", 4); }), kFileAlreadyOpen);
  EXPECT_EQ(ErrorOf([&] { files.OpenForOutput("C:\\OUT.TXT", 4); }), kFileAlreadyOpen);
  // The other separator names the same file.
  EXPECT_EQ(ErrorOf([&] { files.OpenForOutput("c:/in.txt", 4); }), kFileAlreadyOpen);
  EXPECT_EQ(ErrorOf([&] { files.OpenForInput("C:/OUT.TXT", 4); }), kFileAlreadyOpen);
  // None of the refused opens may leave a record behind under the number they asked for.
  EXPECT_EQ(files.Find(4), nullptr);
}

TEST_F(TextFilesTest, ExistingOutputFileKeepsExactlyWhatWasPrinted) {
  dos.AddFile("C:\\OLD.TXT", std::string(2000, 'o'));
  dos.AddFile("C:\\GONE.TXT", "old");
  files.OpenForOutput("C:\\OLD.TXT", 1);
  files.OpenForOutput("C:\\GONE.TXT", 2);
  Print(1, "new\r\n");
  // The five printed bytes are still in the buffer, so the old 2000 are untouched.
  EXPECT_EQ(dos.Contents("C:\\OLD.TXT")->size(), 2000u) << "cut only at the first write-out";
  EXPECT_EQ(CloseAll(), 0);
  EXPECT_EQ(dos.Contents("C:\\OLD.TXT"), "new\r\n");
  // Nothing was printed to this file, so it is closing that carries out the pending cut.
  EXPECT_EQ(dos.Contents("C:\\GONE.TXT"), "");
  EXPECT_EQ(dos.OpenHandles(), 0u);
}

// 1100 bytes make two blocks of 512 with 76 left in the buffer. The flush writes those 76, the
// direct write sends its 600 in one call although that is more than a block, and closing finds
// nothing left to write. That gives five writes with the cut.
TEST_F(TextFilesTest, DiskFilesAreWrittenIn512ByteBlocks) {
  files.OpenForOutput("C:\\OUT.TXT", 2);
  std::size_t before = dos.Log().size();
  Print(2, std::string(1100, 'x'));
  EXPECT_EQ(dos.CountOf(Call::kWrite), 3u);  // the cut, then two full blocks
  files.FlushBuffer(*files.Find(2));
  files.WriteDirect(*files.Find(2), std::vector<std::uint8_t>(600, 'y'));
  const int numbers[] = {2};
  files.CloseFiles(numbers);
  EXPECT_EQ(std::vector(dos.Log().begin() + static_cast<std::ptrdiff_t>(before), dos.Log().end()),
            (std::vector{Call::kWrite, Call::kWrite, Call::kWrite, Call::kWrite, Call::kWrite,
                         Call::kSeekToEnd, Call::kClose}));
  EXPECT_EQ(dos.Contents("C:\\OUT.TXT"), std::string(1100, 'x') + std::string(600, 'y'));
}

TEST_F(TextFilesTest, CloseFilesGoesFromLastListedToFirstAndSkipsUnknownNumbers) {
  dos.AddFile("C:\\IN.TXT", "x");
  files.OpenForInput("C:\\IN.TXT", 1);
  files.OpenForOutput("C:\\OUT.TXT", 2);
  std::size_t before = dos.Log().size();
  // Number 2 goes first, with its pending cut, move to the end and close. Number 9 is not open and
  // is passed over, and number 1, opened for input, needs a close only.
  const int numbers[] = {1, 9, 2};
  files.CloseFiles(numbers);
  EXPECT_EQ(std::vector(dos.Log().begin() + static_cast<std::ptrdiff_t>(before), dos.Log().end()),
            (std::vector{Call::kWrite, Call::kSeekToEnd, Call::kClose, Call::kClose}));
  EXPECT_EQ(files.Find(1), nullptr);
  EXPECT_EQ(files.Find(2), nullptr);
  EXPECT_EQ(CloseAll(), 0);
  files.OpenForOutput("C:\\OUT.TXT", 2);  // the number and the name are free again
}

TEST_F(TextFilesTest, ShortWriteClosesTheFileAtOnce) {
  files.OpenForOutput("C:\\OUT.TXT", 2);
  Print(2, std::string(512, 'x'));
  dos.ShortenWrite(dos.HostWrites() + 1, 10);  // the block; the cut of the new file writes nothing
  EXPECT_EQ(ErrorOf([&] { Print(2, "y"); }), kDiskFull);
  EXPECT_EQ(files.Find(2), nullptr);
  EXPECT_EQ(dos.OpenHandles(), 0u);
  EXPECT_EQ(dos.Contents("C:\\OUT.TXT")->size(), 502u);

  files.OpenForOutput("C:\\OUT.TXT", 2);
  dos.ShortenWrite(dos.HostWrites() + 1, 1);
  EXPECT_EQ(ErrorOf([&] { files.WriteDirect(*files.Find(2), std::vector<std::uint8_t>(9)); }),
            kDiskFull);
  EXPECT_EQ(files.Find(2), nullptr);
}

TEST_F(TextFilesTest, WriteErrorsLeaveTheRecordOpenUnlessClosing) {
  files.OpenForOutput("C:\\OUT.TXT", 2);
  Print(2, "abc");
  dos.FailCall(dos.Next(Call::kWrite), DosAnswer::Failed(5), 33);
  EXPECT_EQ(ErrorOf([&] { files.FlushBuffer(*files.Find(2)); }), kPermissionDenied);
  // This has to be an assertion that stops the test, since the next write dereferences the same
  // record.
  ASSERT_NE(files.Find(2), nullptr);
  dos.FailCall(dos.Next(Call::kWrite), DosAnswer::Failed(5));
  EXPECT_EQ(ErrorOf([&] { files.WriteDirect(*files.Find(2), std::vector<std::uint8_t>(3)); }),
            kPathFileAccessError);
  ASSERT_NE(files.Find(2), nullptr);

  // While closing: the handle goes and the record is freed before the error is raised.
  for (Call failing : {Call::kWrite, Call::kSeekToEnd, Call::kClose}) {
    FakeDos faulty;
    TextFiles faultyFiles(faulty, space);
    faultyFiles.OpenForOutput("C:\\OUT.TXT", 2);
    // Closing an output file without printing: the cut, the move to the end, the close.
    faulty.FailCall(faulty.Next(failing), DosAnswer::Critical(platform::kCriticalNotReady, true));
    EXPECT_EQ(ErrorOf([&] { faultyFiles.CloseAllFiles(); }), kDiskNotReady);
    EXPECT_EQ(faultyFiles.Find(2), nullptr);
    EXPECT_EQ(faulty.OpenHandles(), 0u);
  }
}

TEST_F(TextFilesTest, ReadErrorsDependOnTheDevice) {
  dos.AddFile("C:\\IN.TXT", "x");
  files.OpenForInput("C:\\IN.TXT", 1);
  files.OpenForInput("KYBD:", 2);
  Text item(space);
  dos.FailCall(dos.Next(Call::kRead), DosAnswer::Failed(5));
  EXPECT_EQ(ErrorOf([&] { files.ReadItem(1, item); }), kPathFileAccessError);
  dos.FailCall(dos.Next(Call::kRead), DosAnswer::Failed(5));
  EXPECT_EQ(ErrorOf([&] { files.ReadItem(2, item); }), kDeviceIoError);
  EXPECT_NE(files.Find(1), nullptr);
  EXPECT_NE(files.Find(2), nullptr);
}

TEST_F(TextFilesTest, CharacterDevicesGoByteByByteInRawMode) {
  files.OpenForOutput("scrn:", 3);
  files.OpenForOutput("C:\\NUL", 4);
  const FileRecord& screen = *files.Find(3);
  EXPECT_EQ(screen.device, DeviceKind::kScreen);
  // Standard output is a terminal, which DOS's device word gives as both console bits.
  EXPECT_TRUE(screen.characterDevice && screen.consoleOutput && screen.consoleInput);
  EXPECT_EQ(screen.bufferSize, 1);
  EXPECT_FALSE(screen.truncatePending);
  EXPECT_FALSE(files.Find(4)->truncatePending);
  EXPECT_EQ(dos.CountOf(Call::kSetDeviceInformation), 2u);

  // The console output device may take one byte less than asked.
  dos.ShortenWrite(dos.HostWrites() + 1, 1);
  EXPECT_EQ(ErrorOf([&] { files.WriteDirect(*files.Find(3), std::vector<std::uint8_t>(2)); }), 0);
  dos.ShortenWrite(dos.HostWrites() + 1, 1);
  EXPECT_EQ(ErrorOf([&] { files.WriteDirect(*files.Find(4), std::vector<std::uint8_t>(2)); }),
            kDeviceIoError);
  EXPECT_EQ(files.Find(4), nullptr);

  // Raw mode that cannot be set leaves nothing open.
  dos.FailCall(dos.Next(Call::kSetDeviceInformation), DosAnswer::Failed(1));
  EXPECT_EQ(ErrorOf([&] { files.OpenForOutput("C:\\NUL", 4); }), kDeviceIoError);
  EXPECT_EQ(dos.Log().end()[-2], Call::kSetDeviceInformation);
  EXPECT_EQ(files.Find(4), nullptr);
  EXPECT_EQ(dos.OpenHandles(), 1u);
}

}  // namespace
}  // namespace kavronel::textio
