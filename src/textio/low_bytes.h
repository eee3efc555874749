// Looking for bytes below a power of two eight bytes at a time: a byte is below 2^k when its top
// 8 - k bits are all clear, and a word holds such a byte when one of its masked bytes is zero.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

namespace kavronel::textio {

// The top bits of every byte of a word that must not all be clear.
inline constexpr std::uint64_t kBelowThirtyTwo = 0xE0E0E0E0E0E0E0E0;
inline constexpr std::uint64_t kBelowSixteen = 0xF0F0F0F0F0F0F0F0;

// Whether one of the eight bytes of word is below the bound its mask gives.
template <std::uint64_t kTopBits>
bool HoldsLowByte(std::uint64_t word) {
  constexpr std::uint64_t kOnes = 0x0101010101010101;
  constexpr std::uint64_t kHighs = 0x8080808080808080;
  const std::uint64_t top = word & kTopBits;
  return ((top - kOnes) & ~top & kHighs) != 0;
}

// Copies a run of at least eight bytes into out, eight at a time (the last word overlapping the
// one before it), and tells whether any of them is below the bound.
template <std::uint64_t kTopBits>
bool CopyTellingLow(char* out, std::string_view bytes) {
  constexpr std::uint64_t kOnes = 0x0101010101010101;
  constexpr std::uint64_t kHighs = 0x8080808080808080;
  std::uint64_t low = 0;
  std::uint64_t word;
  const std::size_t last = bytes.size() - sizeof word;
  for (std::size_t i = 0; i < last; i += sizeof word) {
    std::memcpy(&word, bytes.data() + i, sizeof word);
    std::memcpy(out + i, &word, sizeof word);
    const std::uint64_t top = word & kTopBits;
    low |= (top - kOnes) & ~top;
  }
  std::memcpy(&word, bytes.data() + last, sizeof word);
  std::memcpy(out + last, &word, sizeof word);
  const std::uint64_t top = word & kTopBits;
  low |= (top - kOnes) & ~top;
  return (low & kHighs) != 0;
}

}  // namespace kavronel::textio
