// Export listings for runs of the built program: DOS lines, and where the program reads them.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "support/temp_drive.h"

namespace kavronel::testing {

// Lines with CR LF after each.
inline std::string DosLines(std::initializer_list<std::string_view> lines) {
  std::string text;
  for (std::string_view line : lines) {
    text += line;
    text += "\r\n";
  }
  return text;
}

// c:\Temp\Temp.EXP on the drive.
inline void PutListing(const TempDrive& drive, std::string_view listing) {
  drive.Put("Temp/Temp.EXP", listing);
}

}  // namespace kavronel::testing
