// Bytes put into an output file's buffer as printing puts them, below the layout rules, so that
// the text-file services' write-outs can be tested on their own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "textio/text_files.h"

namespace kavronel::support {

// Puts bytes into the buffer of output file number, writing it out whenever it is full.
inline void PutInBuffer(textio::TextFiles& files, int number, std::string_view bytes) {
  textio::FileRecord& record = *files.Find(number);
  for (char byte : bytes) {
    if (record.position == record.bufferSize) files.FlushBuffer(record);
    record.buffer[static_cast<std::size_t>(record.position++)] = static_cast<std::uint8_t>(byte);
  }
}

}  // namespace kavronel::support
