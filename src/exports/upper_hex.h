#pragma once

#include <cstdint>
#include <string>

namespace kavronel::exports {

// Upper-case hex digits without prefix, as the listing's hints and addresses are written.
inline std::string UpperHex(std::uint64_t value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string digits;
  do {
    digits.insert(digits.begin(), kDigits[value % 16]);
    value /= 16;
  } while (value != 0);
  return digits;
}

}  // namespace kavronel::exports
