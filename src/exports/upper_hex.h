#pragma once

#include <bit>
#include <cstdint>
#include <string>

namespace kavronel::exports {

// Upper-case hex digits without prefix, as the listing's hints and addresses are written, put at
// out (room for 16); gives their end.
inline char* PutUpperHex(char* out, std::uint64_t value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  const int count = value == 0 ? 1 : (static_cast<int>(std::bit_width(value)) + 3) / 4;
  char* digit = out + count;
  for (; value > 0xF; value >>= 8) {  // two digits a step
    *--digit = kDigits[value & 0xF];
    *--digit = kDigits[value >> 4 & 0xF];
  }
  if (digit != out) *--digit = kDigits[value];
  return out + count;
}

inline std::string UpperHex(std::uint64_t value) {
  char digits[16];
  return {digits, PutUpperHex(digits, value)};
}

}  // namespace kavronel::exports
