// The file table and the operations on it: opening, reading items, buffered writing, closing.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/dos/dos_component.h"
#include "textio/file_record.h"
#include "textio/text.h"

namespace kavronel::textio {

inline constexpr int kHighestFileNumber = 255;
inline constexpr std::size_t kMaxFullNameLength = 129;

// A full name: "C:\DIR\FILE.EXT", or a device name; raises 52, 64, 68 or 80.
struct NormalisedName {
  std::string fullName;
  DeviceKind device = DeviceKind::kDiskFile;
};
// Every rule of the 8.3 form that a name breaks, each once in the order met, and the characters
// it holds that no DOS name can.
struct NameFaults {
  std::vector<platform::NameRule> rules;
  std::string characters;
};
// With faults, a name that breaks the 8.3 rules is read to its end, each fault noted, before 64
// is raised; without, the first fault raises it.
NormalisedName NormaliseFileName(platform::DriveContext& drives, std::string_view name,
                                 NameFaults* faults = nullptr);

// What draws the bytes written to a file that is the console's own terminal (CON, SCRN:, or any
// name that reaches it), in place of a raw write to its handle: printed the way console text is.
class ConsoleDevice {
 public:
  virtual void WriteDeviceBytes(std::string_view bytes) = 0;

 protected:
  ~ConsoleDevice() = default;
};

class TextFiles final {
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

  // Files opened from now on that are a console output device are drawn by device; none writes
  // them to their handles.
  void DrawConsoleFilesOn(ConsoleDevice* device) { consoleDevice_ = device; }

  // The record open under number, or nullptr.
  FileRecord* Find(int number) {
    if (number < 1 || number > kHighestFileNumber) return nullptr;
    return table_[static_cast<std::size_t>(number)].get();
  }

  // Writes out the bytes waiting in an output record's buffer. A short write closes the record.
  void FlushBuffer(FileRecord& record);
  // Writes bytes straight to the file, past the buffer.
  void WriteDirect(FileRecord& record, std::span<const std::uint8_t> bytes);

 private:
  // How far a failing call is into closing its file: a failure while closing gives the record
  // up before the error is raised.
  enum class Stage { kOrdinary, kClosing, kHandleGone };

  bool TakeBufferedLine(FileRecord& record, Text& target);
  void Open(std::string_view name, int number, FileMode mode);
  std::uint16_t OpenHandle(const std::string& fullName, FileMode mode);
  std::uint16_t CreateAndOpen(const std::string& fullName);
  // Raises 55, the handle closed, when it reaches a file open under another name in a way that
  // the open may not share.
  void RefuseSecondName(std::uint16_t handle, FileMode mode);
  void TakeDeviceInformation(FileRecord& record);

  // Buffered input: the next byte of an input record, or none at the end of its data.
  std::optional<std::uint8_t> NextByte(FileRecord& record);
  // The byte just taken by NextByte is taken again next time.
  void PushBackByte(FileRecord& record);

  void Flush(FileRecord& record, Stage stage);
  void Write(FileRecord& record, std::span<const std::uint8_t> bytes, Stage stage);
  void Close(FileRecord& record);
  // Raises the run-time error for a failed call on record's handle.
  [[noreturn]] void RaiseFileError(FileRecord& record, platform::DosAnswer answer, Stage stage);
  // Closes the handle (unless it is gone already) and frees the record, then raises number.
  [[noreturn]] void GiveUp(FileRecord& record, std::uint16_t number, Stage stage);
  void Free(FileRecord& record) { table_[static_cast<std::size_t>(record.number)].reset(); }

  platform::Dos& dos_;
  StringSpace& space_;
  // Indexed by file number; 0 is never open.
  std::array<std::unique_ptr<FileRecord>, kHighestFileNumber + 1> table_;
  ConsoleDevice* consoleDevice_ = nullptr;
};

}  // namespace kavronel::textio
