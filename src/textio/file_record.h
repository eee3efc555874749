// What the file table holds for one open file number.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "textio/output.h"

namespace kavronel::textio {

inline constexpr int kDiskBufferSize = 512;

enum class FileMode { kInput, kOutput };

// A disk file, or one of the devices a name like "SCRN:" opens.
enum class DeviceKind { kDiskFile, kKeyboard, kScreen, kConsole };

struct FileRecord {
  int number = 0;
  FileMode mode = FileMode::kInput;
  std::uint16_t handle = 0;
  DeviceKind device = DeviceKind::kDiskFile;
  std::uint8_t printWidth = kNoWidthLimit;

  bool characterDevice = false;
  bool consoleInput = false;
  bool consoleOutput = false;
  bool drawnByConsole = false;  // a console output device whose bytes the console draws
  bool endOfData = false;
  bool truncatePending = false;
  bool itemTaken = false;       // input: an item was read whole
  bool endInFirstItem = false;  // input: the end of the data came before an item was whole

  int bufferSize = kDiskBufferSize;  // 1 for a character device
  int validBytes = 0;                // input: bytes in the buffer
  int position = 0;                  // input: next byte; output: bytes waiting in the buffer
  std::uint8_t printColumn = 0;
  alignas(64) std::array<std::uint8_t, kDiskBufferSize> buffer{};

  std::string fullName;  // as NormaliseFileName built it

  // A file on a disk, and not a device however it was named.
  bool DiskFile() const { return device == DeviceKind::kDiskFile && !characterDevice; }
};

}  // namespace kavronel::textio
