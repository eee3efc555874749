// Writing an output record's bytes to its file: through its buffer, or drawn by the console.
#include "textio/run_time_error.h"
#include "textio/text_files.h"

namespace kavronel::textio {

void TextFiles::FlushBuffer(FileRecord& record) { Flush(record, Stage::kOrdinary); }

void TextFiles::WriteDirect(FileRecord& record, std::span<const std::uint8_t> bytes) {
  Write(record, bytes, Stage::kOrdinary);
}

void TextFiles::Flush(FileRecord& record, Stage stage) {
  if (record.mode != FileMode::kOutput) return;
  if (record.truncatePending) {
    // The first write-out cuts an existing file at the start before anything reaches it.
    record.truncatePending = false;
    Write(record, {}, stage);
  }
  auto waiting = static_cast<std::size_t>(record.position);
  record.position = 0;
  if (waiting != 0) Write(record, std::span(record.buffer.data(), waiting), stage);
}

void TextFiles::Write(FileRecord& record, std::span<const std::uint8_t> bytes, Stage stage) {
  if (record.drawnByConsole) {
    // Never written raw: the console draws the bytes as it draws printed text.
    consoleDevice_->WriteDeviceBytes(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    return;
  }
  platform::DosAnswer written = dos_.Write(record.handle, bytes);
  if (!written.ok()) RaiseFileError(record, written, stage);
  std::size_t accepted = written.value + (record.consoleOutput ? 1 : 0);
  if (accepted >= bytes.size()) return;
  // A full disk: the file is given up at once, and the bytes not written are lost.
  GiveUp(record, record.characterDevice ? kDeviceIoError : kDiskFull, Stage::kClosing);
}

}  // namespace kavronel::textio
