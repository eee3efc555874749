// Hex as both programs write it, upper case and without a prefix: the failure location, the \xNN
// of a shown byte, a temporary file's name, and kavronel-exports' hints and addresses.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

namespace kavronel::platform {

inline constexpr char kHexDigits[] = "0123456789ABCDEF";

// The count lowest digits of value put at out, leading zeros included; gives their end.
inline char* PutHex(char* out, std::uint64_t value, std::size_t count) {
  char* const end = out + count;
  char* digit = end;
  for (; digit - out >= 2; value >>= 8) {  // two digits a step
    *--digit = kHexDigits[value & 0xF];
    *--digit = kHexDigits[value >> 4 & 0xF];
  }
  if (digit != out) *--digit = kHexDigits[value & 0xF];
  return end;
}

// As many digits as value needs, one for 0 (room for 16 at out); gives their end.
inline char* PutHex(char* out, std::uint64_t value) {
  const std::size_t bits = std::bit_width(value);
  return PutHex(out, value, bits == 0 ? 1 : (bits + 3) / 4);
}

}  // namespace kavronel::platform
