// Every Win32 error the host layer meets, as the DOS outcome the file services get: the rows that
// no real file under Wine can produce on demand (a write-protected or missing disk, a CRC error).
#include <gtest/gtest.h>
#include <windows.h>

#include "platform/dos/dos_files.h"
#include "platform/host/windows/host_errors.h"

namespace kavronel::platform {
namespace {

enum class Call { kOpenLast, kOpenDirectory, kCreate, kTransferDisk, kTransferDevice };

struct Row {
  DWORD error;
  Call call;
  DosStatus status;
  std::uint16_t value;
  bool diskError;
  std::uint16_t extendedError;
};

void PrintTo(const Row& row, std::ostream* out) {
  *out << "error " << row.error << " call " << static_cast<int>(row.call);
}

HostFailure Map(const Row& row) {
  switch (row.call) {
    case Call::kOpenLast:
      return OnFile(OpenFailure(row.error, true), true);
    case Call::kOpenDirectory:
      return OnFile(OpenFailure(row.error, false), true);
    case Call::kCreate:
      return OnFile(CreateFailure(OpenFailure(row.error, true)), true);
    case Call::kTransferDisk:
      return OnFile(TransferFailure(row.error), true);
    case Call::kTransferDevice:
      return OnFile(TransferFailure(row.error), false);
  }
  return {};
}

constexpr auto kFailed = DosStatus::kFailed;
constexpr auto kCritical = DosStatus::kCritical;

class Win32Errors : public ::testing::TestWithParam<Row> {};

TEST_P(Win32Errors, MapToTheDosOutcome) {
  const Row& row = GetParam();
  const HostFailure failure = Map(row);
  EXPECT_EQ(failure.answer.status, row.status);
  EXPECT_EQ(failure.answer.value, row.value);
  EXPECT_EQ(failure.answer.diskError, row.diskError);
  EXPECT_EQ(failure.extendedError, row.extendedError);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Win32Errors,
    ::testing::Values(
        // The low codes are DOS's own.
        Row{ERROR_FILE_NOT_FOUND, Call::kOpenLast, kFailed, 2, false, 2},
        Row{ERROR_FILE_NOT_FOUND, Call::kOpenDirectory, kFailed, 3, false, 3},
        Row{ERROR_PATH_NOT_FOUND, Call::kOpenLast, kFailed, 3, false, 3},
        Row{ERROR_INVALID_NAME, Call::kOpenLast, kFailed, 3, false, 3},
        Row{ERROR_FILENAME_EXCED_RANGE, Call::kOpenLast, kFailed, 3, false, 3},
        Row{ERROR_DIRECTORY, Call::kOpenDirectory, kFailed, 3, false, 3},
        Row{ERROR_BAD_NETPATH, Call::kOpenDirectory, kFailed, 3, false, 3},
        Row{ERROR_TOO_MANY_OPEN_FILES, Call::kOpenLast, kFailed, 4, false, 4},
        Row{ERROR_ACCESS_DENIED, Call::kOpenLast, kFailed, 5, false, 5},
        Row{ERROR_ACCESS_DENIED, Call::kCreate, kFailed, 5, false, 5},
        Row{ERROR_SHARING_VIOLATION, Call::kOpenLast, kFailed, 5, false, 32},
        Row{ERROR_LOCK_VIOLATION, Call::kOpenLast, kFailed, 5, false, 33},
        Row{ERROR_SHARING_VIOLATION, Call::kTransferDisk, kFailed, 5, false, 32},
        Row{ERROR_LOCK_VIOLATION, Call::kTransferDisk, kFailed, 5, false, 33},
        // The device codes are the critical errors, the extended error the Win32 code itself.
        Row{ERROR_WRITE_PROTECT, Call::kCreate, kCritical, 0x00, false, 19},
        Row{ERROR_WRITE_PROTECT, Call::kTransferDisk, kCritical, 0x00, false, 19},
        Row{ERROR_BAD_UNIT, Call::kOpenLast, kCritical, 0x01, false, 20},
        Row{ERROR_NOT_READY, Call::kOpenLast, kCritical, 0x02, true, 21},
        Row{ERROR_NOT_READY, Call::kTransferDevice, kCritical, 0x02, false, 21},
        Row{ERROR_CRC, Call::kTransferDisk, kCritical, 0x04, true, 23},
        Row{ERROR_SEEK, Call::kTransferDisk, kCritical, 0x06, true, 25},
        Row{ERROR_NOT_DOS_DISK, Call::kOpenLast, kCritical, 0x07, true, 26},
        Row{ERROR_SECTOR_NOT_FOUND, Call::kTransferDisk, kCritical, 0x08, true, 27},
        Row{ERROR_OUT_OF_PAPER, Call::kTransferDevice, kCritical, 0x09, false, 28},
        Row{ERROR_WRITE_FAULT, Call::kTransferDevice, kCritical, 0x0A, false, 29},
        Row{ERROR_READ_FAULT, Call::kTransferDisk, kCritical, 0x0B, true, 30},
        Row{ERROR_GEN_FAILURE, Call::kOpenLast, kCritical, 0x0C, true, 31},
        // A full disk: no room for the entry when creating (the count tells on a write).
        Row{ERROR_DISK_FULL, Call::kCreate, kFailed, 5, false, 82},
        Row{ERROR_HANDLE_DISK_FULL, Call::kCreate, kFailed, 5, false, 82},
        // Anything else: DOS's general failure, critical on a transfer.
        Row{ERROR_NOT_ENOUGH_MEMORY, Call::kOpenLast, kFailed, 31, false, 31},
        Row{ERROR_BROKEN_PIPE, Call::kTransferDisk, kCritical, 0x0C, true, 31},
        Row{ERROR_NO_DATA, Call::kTransferDevice, kCritical, 0x0C, false, 31},
        Row{ERROR_INVALID_PARAMETER, Call::kTransferDevice, kCritical, 0x0C, false, 31}));

TEST(Win32Errors, OnlyTheFullDiskCodesAreAShortWrite) {
  EXPECT_TRUE(TransferFailure(ERROR_DISK_FULL).noRoom);
  EXPECT_TRUE(TransferFailure(ERROR_HANDLE_DISK_FULL).noRoom);
  EXPECT_FALSE(TransferFailure(ERROR_WRITE_FAULT).noRoom);
  EXPECT_FALSE(TransferFailure(ERROR_ACCESS_DENIED).noRoom);
}

}  // namespace
}  // namespace kavronel::platform
