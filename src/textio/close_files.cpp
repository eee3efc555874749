// Closing files: an output file gets its buffer written out, and a disk file its position put at
// its end, before the handle goes.
#include "textio/text_files.h"

namespace kavronel::textio {

void TextFiles::CloseFiles(std::span<const int> numbers) {
  if (numbers.empty()) return CloseAllFiles();
  for (auto number = numbers.rbegin(); number != numbers.rend(); ++number) {
    if (FileRecord* record = Find(*number)) Close(*record);
  }
}

void TextFiles::CloseAllFiles() {
  // Highest number first, and again from the top: closing a record never opens another.
  for (auto entry = table_.rbegin(); entry != table_.rend(); ++entry) {
    if (*entry != nullptr) Close(**entry);
  }
}

void TextFiles::Close(FileRecord& record) {
  if (record.mode == FileMode::kOutput) {
    Flush(record, Stage::kClosing);
    if (record.DiskFile()) {
      platform::DosAnswer moved = dos_.SeekToEnd(record.handle);
      if (!moved.ok()) RaiseFileError(record, moved, Stage::kClosing);
    }
  }
  platform::DosAnswer closed = dos_.Close(record.handle);
  if (!closed.ok()) RaiseFileError(record, closed, Stage::kHandleGone);
  Free(record);
}

}  // namespace kavronel::textio
