// Printed text put into the buffer of a file opened for output.
#pragma once

#include <string_view>

#include "textio/file_record.h"
#include "textio/output.h"
#include "textio/text_files.h"

namespace kavronel::textio {

class FileOutput final : public Output {
 public:
  FileOutput(TextFiles& files, FileRecord& record) : files_(files), record_(record) {}

  int Width() const override { return record_.printWidth; }
  int Column() const override { return record_.printColumn; }
  // Appends to the buffer, writing it out whenever it fills; a rest of a whole buffer or more
  // right after that goes to the file in one write. A failed write may free the record.
  void Write(std::string_view bytes) override;
  void EndLine() override;

 private:
  void Count(std::string_view bytes);  // the print column follows the bytes

  TextFiles& files_;
  FileRecord& record_;
};

}  // namespace kavronel::textio
