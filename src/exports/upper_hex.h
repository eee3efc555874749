#pragma once

#include <bit>
#include <cstdint>
#include <string>

#include "platform/hex_digits.h"

namespace kavronel::exports {

// Upper-case hex digits without prefix, as the listing's hints and addresses are written, put at
// out (room for 16); gives their end.
inline char* PutUpperHex(char* out, std::uint64_t value) {
  const int count = value == 0 ? 1 : (static_cast<int>(std::bit_width(value)) + 3) / 4;
  char* digit = out + count;
  for (; value > 0xF; value >>= 8) {  // two digits a step
    *--digit = platform::kHexDigits[value & 0xF];
    *--digit = platform::kHexDigits[value >> 4 & 0xF];
  }
  if (digit != out) *--digit = platform::kHexDigits[value];
  return out + count;
}

inline std::string UpperHex(std::uint64_t value) {
  char digits[16];
  return {digits, PutUpperHex(digits, value)};
}

}  // namespace kavronel::exports
