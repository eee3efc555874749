// The file table and the operations on it: opening, reading items, buffered writing, closing.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/dos.h"
#include "textio/file_record.h"
#include "textio/text.h"

namespace kavronel::textio {

// A full name: "C:\DIR\FILE.EXT", or a device name; raises 52, 64, 68 or 80.
struct NormalisedName {
  std::string fullName;
  DeviceKind device = DeviceKind::kDiskFile;
};
NormalisedName NormaliseFileName(platform::Dos& dos, std::string_view name);

class TextFiles {
 public:
  TextFiles(platform::Dos& dos, StringSpace& space) : dos_(dos), space_(space) {}
  TextFiles(const TextFiles&) = delete;
  TextFiles& operator=(const TextFiles&) = delete;

  void OpenForInput(std::string_view name, int number);
  void OpenForOutput(std::string_view name, int number);
  // Reads the next item of an input file into target.
  void ReadItem(int number, Text& target);
  // Closes the listed numbers, last listed first; an empty list closes every file.
  void CloseFiles(std::span<const int> numbers);
  void CloseAllFiles();

  // The record open under number, or nullptr.
  FileRecord* Find(int number);

  void FlushBuffer(FileRecord& record);
  void WriteDirect(FileRecord& record, std::span<const std::uint8_t> bytes);

 private:
  // ... the implementation's own helpers
  platform::Dos& dos_;
  StringSpace& space_;
  std::map<int, std::unique_ptr<FileRecord>> table_;
};

}  // namespace kavronel::textio
