// Opening a file under a file number, in either direction.
#include <algorithm>
#include <memory>

#include "platform/dos/dos_component.h"
#include "textio/file_errors.h"
#include "textio/run_time_error.h"
#include "textio/text_files.h"

namespace kavronel::textio {
namespace {

using platform::DosAnswer;
using platform::DosStatus;

// A full name keeps its separators as written, but '\' and '/' name the same directories, so a
// file open for writing must not be reached again through a spelling with the other separator.
bool SameFile(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [&](char x, char y) {
    return x == y || (platform::IsDosSeparator(x) && platform::IsDosSeparator(y));
  });
}

}  // namespace

void TextFiles::OpenForInput(std::string_view name, int number) {
  Open(name, number, FileMode::kInput);
}

void TextFiles::OpenForOutput(std::string_view name, int number) {
  Open(name, number, FileMode::kOutput);
}

void TextFiles::Open(std::string_view name, int number, FileMode mode) {
  if (number < 0 || number > kHighestFileNumber) RaiseError(kBadFileNameOrNumber);
  NormalisedName normalised = NormaliseFileName(dos_, name);
  if (number == 0) RaiseError(kBadFileNameOrNumber);
  if (Find(number) != nullptr) RaiseError(kFileAlreadyOpen);
  // Two numbers may read one file, but a file open for writing is open under one number only.
  if (normalised.device == DeviceKind::kDiskFile) {
    for (const auto& entry : table_) {
      const FileRecord* record = entry.get();
      if (record != nullptr && record->device == DeviceKind::kDiskFile &&
          SameFile(record->fullName, normalised.fullName) &&
          (mode == FileMode::kOutput || record->mode == FileMode::kOutput)) {
        RaiseError(kFileAlreadyOpen);
      }
    }
  }

  auto record = std::make_unique<FileRecord>();
  record->handle = OpenHandle(normalised.fullName, mode);
  if (normalised.device == DeviceKind::kDiskFile) RefuseSecondName(record->handle, mode);
  record->number = number;
  record->mode = mode;
  record->device = normalised.device;
  record->fullName = std::move(normalised.fullName);
  TakeDeviceInformation(*record);
  // An existing file keeps its old bytes until its buffer is first written out.
  record->truncatePending = mode == FileMode::kOutput && record->DiskFile();
  table_[static_cast<std::size_t>(number)] = std::move(record);
}

std::uint16_t TextFiles::OpenHandle(const std::string& fullName, FileMode mode) {
  DosAnswer opened =
      dos_.Open(fullName, mode == FileMode::kInput ? platform::DosAccess::kReadOnly
                                                   : platform::DosAccess::kWriteOnly);
  if (opened.ok()) return opened.value;
  if (mode == FileMode::kOutput && opened.status == DosStatus::kFailed &&
      opened.value == platform::kDosFileNotFound) {
    return CreateAndOpen(fullName);
  }
  RaiseError(FileErrorNumber(
                 dos_, opened,
                 mode == FileMode::kInput ? FileCall::kOpenForInput : FileCall::kOpenForOutput),
             dos_.TakeHostSaw());
}

// A link, or a second drive on the same directory, gives one file a second full name: what the
// names could not tell, the identities of the open handles do. A handle whose identity the host
// cannot tell is taken as another file, as its name already is.
void TextFiles::RefuseSecondName(std::uint16_t handle, FileMode mode) {
  std::optional<platform::FileIdentity> opened;
  bool asked = false;
  for (const auto& entry : table_) {
    const FileRecord* record = entry.get();
    if (record == nullptr || record->device != DeviceKind::kDiskFile ||
        (mode != FileMode::kOutput && record->mode != FileMode::kOutput)) {
      continue;
    }
    if (!asked) {
      asked = true;
      platform::FileIdentity identity;
      if (dos_.Identify(handle, identity).ok()) opened = identity;
    }
    if (!opened) return;
    platform::FileIdentity other;
    if (dos_.Identify(record->handle, other).ok() && other == *opened) {
      dos_.Close(handle);
      RaiseError(kFileAlreadyOpen);
    }
  }
}

// A missing output file is created, and then opened like an existing one.
std::uint16_t TextFiles::CreateAndOpen(const std::string& fullName) {
  DosAnswer created = dos_.Create(fullName);
  if (!created.ok()) {
    RaiseError(FileErrorNumber(dos_, created, FileCall::kCreate), dos_.TakeHostSaw());
  }
  DosAnswer closed = dos_.Close(created.value);
  if (!closed.ok()) RaiseError(FileErrorNumber(dos_, closed, FileCall::kDiskTransfer));

  DosAnswer reopened = dos_.Open(fullName, platform::DosAccess::kWriteOnly);
  if (reopened.ok()) return reopened.value;
  RaiseError(FileErrorNumber(dos_, reopened, FileCall::kReopenCreated), dos_.TakeHostSaw());
}

// A character device is read and written a byte at a time, in raw mode.
void TextFiles::TakeDeviceInformation(FileRecord& record) {
  DosAnswer information = dos_.GetDeviceInformation(record.handle);
  if (information.ok() && (information.value & platform::kDeviceCharacter) != 0) {
    record.characterDevice = true;
    record.consoleInput = (information.value & platform::kDeviceConsoleInput) != 0;
    record.consoleOutput = (information.value & platform::kDeviceConsoleOutput) != 0;
    record.bufferSize = 1;
    record.drawnByConsole = record.consoleOutput && consoleDevice_ != nullptr;
    std::uint16_t raw = (information.value & 0x00FF) | platform::kDeviceRawMode;
    information = dos_.SetDeviceInformation(record.handle, raw);
  }
  if (information.ok()) return;
  // The record never joins the table; its handle goes back before the error is raised.
  std::uint16_t number = FileErrorNumber(dos_, information, FileCall::kDeviceInformation);
  dos_.Close(record.handle);
  RaiseError(number);
}

}  // namespace kavronel::textio
