/*
 * Turns an answer from a DOS file service into a run-time error number by looking it up in two
 * constant tables. A critical answer is looked up by its device code alone, whatever the call was;
 * any other answer is looked up by call and DOS error code, and the row found may still be refined
 * by DOS's extended error. The extended error is asked for here, after the failure, so a caller
 * gets the number before it makes further DOS calls, cleanup such as closing a handle included.
 */
#include "textio/file_errors.h"

#include <array>
#include <optional>

#include "textio/run_time_error.h"

namespace kavronel::textio {
namespace {

using platform::DosAnswer;

// The critical errors by device code: the error on a disk, the one on a character device, and
// whether DOS resets the disk first.
struct CriticalRow {
  std::uint16_t code;
  std::uint16_t onDisk;
  std::uint16_t onDevice;
  bool resetsDisk;
};
constexpr std::array<CriticalRow, 6> kCriticalRows{{
    {platform::kCriticalWriteProtected, kPermissionDenied, kPermissionDenied, true},
    {platform::kCriticalUnknownUnit, kDeviceUnavailable, kDeviceUnavailable, false},
    {platform::kCriticalNotReady, kDiskNotReady, kDeviceTimeout, false},
    {platform::kCriticalUnknownMedia, kDiskMediaError, kDeviceIoError, false},
    {platform::kCriticalOutOfPaper, kOutOfPaper, kOutOfPaper, false},
    {platform::kCriticalWriteFault, kDeviceFault, kDeviceFault, false},
}};

// How the extended error refines a row's error.
enum class Refinement {
  kNone,
  kSharing,        // a sharing or lock violation is 70
  kDirectoryFull,  // no extended error, or no directory entry left, is 67
};

// The failed answers by call and DOS error code; kAnyCode stands for every code not listed
// before it for the call.
constexpr std::uint16_t kAnyCode = 0xFFFF;
struct FailedRow {
  FileCall call;
  std::uint16_t code;
  std::uint16_t number;
  Refinement refinement;
};
// The first matching row wins, so a call's kAnyCode row must stay behind its specific ones.
// Creating a file in a path that is not found, for example, matches no specific kCreate row and
// ends as kTooManyFiles.
constexpr std::array<FailedRow, 17> kFailedRows{{
    {FileCall::kOpenForInput, platform::kDosPathNotFound, kPathNotFound, Refinement::kNone},
    {FileCall::kOpenForInput, platform::kDosTooManyOpenFiles, kTooManyFiles, Refinement::kNone},
    {FileCall::kOpenForInput, platform::kDosAccessDenied, kPathFileAccessError,
     Refinement::kSharing},
    // DOS's catch-all answers, general failure among them, read as a missing file.
    {FileCall::kOpenForInput, kAnyCode, kFileNotFound, Refinement::kNone},
    {FileCall::kOpenForOutput, platform::kDosPathNotFound, kPathNotFound, Refinement::kNone},
    {FileCall::kOpenForOutput, platform::kDosTooManyOpenFiles, kTooManyFiles, Refinement::kNone},
    {FileCall::kOpenForOutput, platform::kDosAccessDenied, kPathFileAccessError,
     Refinement::kSharing},
    {FileCall::kOpenForOutput, kAnyCode, kTooManyFiles, Refinement::kNone},
    {FileCall::kCreate, platform::kDosAccessDenied, kPathFileAccessError,
     Refinement::kDirectoryFull},
    {FileCall::kCreate, platform::kDosFileNotFound, kFileNotFound, Refinement::kNone},
    {FileCall::kCreate, kAnyCode, kTooManyFiles, Refinement::kNone},
    {FileCall::kReopenCreated, platform::kDosAccessDenied, kPathFileAccessError,
     Refinement::kSharing},
    {FileCall::kReopenCreated, platform::kDosFileNotFound, kFileNotFound, Refinement::kNone},
    {FileCall::kReopenCreated, kAnyCode, kTooManyFiles, Refinement::kNone},
    {FileCall::kDeviceInformation, kAnyCode, kDeviceIoError, Refinement::kNone},
    {FileCall::kDiskTransfer, kAnyCode, kPathFileAccessError, Refinement::kSharing},
    {FileCall::kDeviceTransfer, kAnyCode, kDeviceIoError, Refinement::kNone},
}};

// An empty optional equals neither code, so an answer without an extended error counts as no
// violation.
bool IsSharingViolation(std::optional<std::uint16_t> extendedError) {
  return extendedError == platform::kDosSharingViolation ||
         extendedError == platform::kDosLockViolation;
}

const CriticalRow* CriticalRowOf(DosAnswer answer) {
  for (const CriticalRow& row : kCriticalRows) {
    if (row.code == answer.value) return &row;
  }
  return nullptr;
}

// A null row, meaning a device code the table lacks, becomes kDeviceIoError. Otherwise diskError
// picks the column: kCriticalNotReady gives kDiskNotReady on a disk but kDeviceTimeout on a
// device.
std::uint16_t CriticalRowNumber(const CriticalRow* row, DosAnswer answer) {
  if (row == nullptr) return kDeviceIoError;
  return answer.diskError ? row->onDisk : row->onDevice;
}

// A sharing or lock violation overrides the table and returns before any reset. The extended error
// is read ahead of DiskReset, which is itself a DOS call and could disturb it.
std::uint16_t CriticalErrorNumber(platform::Dos& dos, DosAnswer answer) {
  if (IsSharingViolation(dos.ExtendedError())) return kPermissionDenied;
  const CriticalRow* row = CriticalRowOf(answer);
  if (row != nullptr && row->resetsDisk) dos.DiskReset();
  return CriticalRowNumber(row, answer);
}

std::uint16_t Refined(platform::Dos& dos, const FailedRow& row) {
  switch (row.refinement) {
    case Refinement::kNone:
      return row.number;
    case Refinement::kSharing:
      return IsSharingViolation(dos.ExtendedError()) ? kPermissionDenied : row.number;
    case Refinement::kDirectoryFull: {
      // Only creation gets here, on access denied. A sharing violation is not singled out: it
      // keeps the row's kPathFileAccessError.
      const std::optional<std::uint16_t> extendedError = dos.ExtendedError();
      return !extendedError || extendedError == platform::kDosNoDirectoryEntry ? kTooManyFiles
                                                                               : row.number;
    }
  }
  return row.number;
}

}  // namespace

// The answer must be a failed or critical one, as success is not tested for and would fall through
// to a kAnyCode row.
std::uint16_t FileErrorNumber(platform::Dos& dos, DosAnswer answer, FileCall call) {
  if (answer.status == platform::DosStatus::kCritical) return CriticalErrorNumber(dos, answer);
  for (const FailedRow& row : kFailedRows) {
    if (row.call == call && (row.code == answer.value || row.code == kAnyCode)) {
      return Refined(dos, row);
    }
  }
  return kDeviceIoError;  // not reached: every call has its kAnyCode row
}

// Works from the answer alone: with no Dos to ask, a critical answer gets its table number without
// the sharing test or the disk reset, and every other answer gives kDeviceUnavailable whatever its
// code.
std::uint16_t DriveQueryErrorNumber(DosAnswer answer) {
  if (answer.status == platform::DosStatus::kCritical) {
    return CriticalRowNumber(CriticalRowOf(answer), answer);
  }
  return kDeviceUnavailable;
}

}  // namespace kavronel::textio
