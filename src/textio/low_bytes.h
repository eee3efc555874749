// Looking for bytes below a power of two eight bytes at a time: a byte is below 2^k when its top
// 8 - k bits are all clear, and a word holds such a byte when one of its masked bytes is zero.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

#include "platform/byte_move.h"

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

// Whether any of the bytes is below the bound: eight at a time, the last word overlapping the one
// before it; fewer than eight byte by byte.
template <std::uint64_t kTopBits>
bool HoldsLowBytes(std::string_view bytes) {
  constexpr std::uint64_t kOnes = 0x0101010101010101;
  constexpr std::uint64_t kHighs = 0x8080808080808080;
  if (bytes.size() < sizeof(std::uint64_t)) {
    constexpr auto kTopOfByte = static_cast<unsigned char>(kTopBits);
    bool any = false;
    for (char byte : bytes) any |= (static_cast<unsigned char>(byte) & kTopOfByte) == 0;
    return any;
  }
  std::uint64_t low = 0;
  std::uint64_t word;
  const std::size_t last = bytes.size() - sizeof word;
  for (std::size_t i = 0; i < last; i += sizeof word) {
    std::memcpy(&word, bytes.data() + i, sizeof word);
    const std::uint64_t top = word & kTopBits;
    low |= (top - kOnes) & ~top;
  }
  std::memcpy(&word, bytes.data() + last, sizeof word);
  const std::uint64_t top = word & kTopBits;
  low |= (top - kOnes) & ~top;
  return (low & kHighs) != 0;
}

// Copies bytes into out and tells whether any of them is below the bound: eight or more eight at a
// time (the last word overlapping the one before it), four to seven as two overlapping halves,
// fewer byte by byte. Always inline: it is the copy of every print.
template <std::uint64_t kTopBits>
[[gnu::always_inline]] inline bool CopyTellingLow(char* out, std::string_view bytes) {
  constexpr std::uint64_t kOnes = 0x0101010101010101;
  constexpr std::uint64_t kHighs = 0x8080808080808080;
  const std::size_t size = bytes.size();
  const char* in = bytes.data();
  std::uint64_t low = 0;
  std::uint64_t word;
  if (size >= sizeof word) {
    for (std::size_t i = 0; i < size - sizeof word; i += sizeof word) {
      std::memcpy(&word, in + i, sizeof word);
      std::memcpy(out + i, &word, sizeof word);
      const std::uint64_t top = word & kTopBits;
      low |= (top - kOnes) & ~top;
    }
    std::memcpy(&word, in + size - sizeof word, sizeof word);
    std::memcpy(out + size - sizeof word, &word, sizeof word);
  } else if (size >= sizeof(std::uint32_t)) {
    const auto ends = platform::MoveEnds<std::uint32_t>(out, in, size);
    word = ends.first | static_cast<std::uint64_t>(ends.last) << 32;
  } else {
    // Spaces in the bytes not copied: none of them is low.
    word = kOnes * ' ';
    for (std::size_t i = 0; i < size; ++i) {
      out[i] = in[i];
      word = word << 8 | static_cast<unsigned char>(in[i]);
    }
  }
  const std::uint64_t top = word & kTopBits;
  low |= (top - kOnes) & ~top;
  return (low & kHighs) != 0;
}

}  // namespace kavronel::textio
