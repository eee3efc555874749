// The file table's rule for every call on an open file: what its failure does to the record.
#include "textio/text_files.h"

#include "textio/file_errors.h"
#include "textio/run_time_error.h"

namespace kavronel::textio {

void TextFiles::RaiseFileError(FileRecord& record, platform::DosAnswer answer, Stage stage) {
  // The extended error belongs to the failed call, so it is asked for before any close.
  std::uint16_t number = FileErrorNumber(dos_, answer, TransferCall(record));
  if (stage == Stage::kOrdinary) RaiseError(number);
  GiveUp(record, number, stage);
}

void TextFiles::GiveUp(FileRecord& record, std::uint16_t number, Stage stage) {
  if (stage != Stage::kHandleGone) dos_.Close(record.handle);
  Free(record);
  RaiseError(number);
}

}  // namespace kavronel::textio
