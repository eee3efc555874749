// Printed text put into the buffer of a file opened for output.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/shared/byte_move.h"
#include "textio/file_record.h"
#include "textio/low_bytes.h"
#include "textio/output.h"
#include "textio/text_files.h"

namespace kavronel::textio {

class FileOutput final {
 public:
  FileOutput(TextFiles& files, FileRecord& record) : files_(files), record_(record) {}

  int Width() const { return record_.printWidth; }
  int Column() const { return record_.printColumn; }
  // Appends to the buffer, writing it out whenever it fills; a rest of a whole buffer or more
  // right after that goes to the file in one write. A failed write may free the record.
  void Write(std::string_view bytes) {
    // The usual print, inline: a disk file's buffer keeps room after the bytes, none of which
    // moves the column otherwise than by one.
    if (!record_.characterDevice &&
        bytes.size() < static_cast<std::size_t>(record_.bufferSize - record_.position)) {
      char* out = reinterpret_cast<char*>(record_.buffer.data()) + record_.position;
      if (CopyTellingLow<kBelowThirtyTwo>(out, bytes)) {
        Count(bytes);
      } else {
        record_.printColumn = static_cast<std::uint8_t>(record_.printColumn + bytes.size());
      }
      record_.position += static_cast<int>(bytes.size());
      return;
    }
    WriteEach(bytes);
  }
  // Parts printed as one text: copied straight into the buffer when all fit, the column counted
  // over what they made there.
  void WriteJoined(std::span<const std::string_view> parts, std::size_t length) {
    if (!record_.characterDevice &&
        length < static_cast<std::size_t>(record_.bufferSize - record_.position)) {
      char* const start = reinterpret_cast<char*>(record_.buffer.data()) + record_.position;
      char* out = start;
      for (std::string_view part : parts) {
        platform::MoveBytes(out, part.data(), part.size());
        out += part.size();
      }
      if (HoldsLowBytes<kBelowThirtyTwo>(std::string_view(start, length))) {
        Count(std::string_view(start, length));
      } else {
        record_.printColumn = static_cast<std::uint8_t>(record_.printColumn + length);
      }
      record_.position += static_cast<int>(length);
      return;
    }
    for (std::string_view part : parts) Write(part);
  }
  void EndLine() {
    // The usual case, inline: room for both bytes in a disk file's buffer; CR LF leaves the
    // column at 0.
    if (!record_.characterDevice && record_.bufferSize - record_.position >= 2) {
      const auto position = static_cast<std::size_t>(record_.position);
      record_.buffer[position] = '\r';
      record_.buffer[position + 1] = '\n';
      record_.position += 2;
      record_.printColumn = 0;
      if (record_.position == record_.bufferSize) files_.FlushBuffer(record_);
      return;
    }
    EndLineEach();
  }

 private:
  void WriteEach(std::string_view bytes);  // the general cases
  void EndLineEach();
  void Count(std::string_view bytes);  // the print column follows the bytes

  TextFiles& files_;
  FileRecord& record_;
};

}  // namespace kavronel::textio
