// Looking for bytes below a power of two many bytes at a time: a byte is below 2^k when its top
// 8 - k bits are all clear, and a word holds such a byte when one of its masked bytes is zero.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

#include "platform/shared/byte_chunk.h"
#include "platform/shared/byte_move.h"

namespace kavronel::textio {

// The top bits of every byte of a word that must not all be clear.
inline constexpr std::uint64_t kBelowThirtyTwo = 0xE0E0E0E0E0E0E0E0;
inline constexpr std::uint64_t kBelowSixteen = 0xF0F0F0F0F0F0F0F0;

// The top bit of each of the eight bytes of word that is below the bound its mask gives (and,
// above the lowest one, perhaps of others).
template <std::uint64_t kTopBits>
std::uint64_t LowFlags(std::uint64_t word) {
  constexpr std::uint64_t kOnes = 0x0101010101010101;
  constexpr std::uint64_t kHighs = 0x8080808080808080;
  const std::uint64_t top = word & kTopBits;
  return (top - kOnes) & ~top & kHighs;
}

// Whether one of the eight bytes of word is below the bound.
template <std::uint64_t kTopBits>
bool HoldsLowByte(std::uint64_t word) {
  return LowFlags<kTopBits>(word) != 0;
}

// Whether the flagged bytes of a chunk are those below the bound.
template <std::uint64_t kTopBits>
platform::ChunkFlags LowIn(platform::ByteChunk chunk) {
  return (chunk & static_cast<unsigned char>(kTopBits)) == 0;
}

// Whether any of the bytes is below the bound: sixteen at a time, the last chunk overlapping the
// one before it; eight to fifteen as two overlapping words; fewer byte by byte.
template <std::uint64_t kTopBits>
bool HoldsLowBytes(std::string_view bytes) {
  using platform::kChunkBytes;
  const std::size_t size = bytes.size();
  if (size >= kChunkBytes) {
    platform::ChunkFlags low =
        LowIn<kTopBits>(platform::LoadChunk(bytes.data() + size - kChunkBytes));
    for (std::size_t i = 0; i + kChunkBytes < size; i += kChunkBytes) {
      low |= LowIn<kTopBits>(platform::LoadChunk(bytes.data() + i));
    }
    return platform::MaskOf(low) != 0;
  }
  if (size >= sizeof(std::uint64_t)) {
    std::uint64_t first;
    std::uint64_t last;
    std::memcpy(&first, bytes.data(), sizeof first);
    std::memcpy(&last, bytes.data() + size - sizeof last, sizeof last);
    return (LowFlags<kTopBits>(first) | LowFlags<kTopBits>(last)) != 0;
  }
  constexpr auto kTopOfByte = static_cast<unsigned char>(kTopBits);
  bool any = false;
  for (char byte : bytes) any |= (static_cast<unsigned char>(byte) & kTopOfByte) == 0;
  return any;
}

// Copies bytes into out and tells whether any of them is below the bound: sixteen or more
// sixteen at a time (the last chunk overlapping the one before it), eight to fifteen as two
// overlapping words, four to seven as two overlapping halves, fewer byte by byte. Always inline:
// it is the copy of every print.
template <std::uint64_t kTopBits>
[[gnu::always_inline]] inline bool CopyTellingLow(char* out, std::string_view bytes) {
  using platform::kChunkBytes;
  const std::size_t size = bytes.size();
  const char* in = bytes.data();
  if (size >= kChunkBytes) {
    const platform::ByteChunk last = platform::LoadChunk(in + size - kChunkBytes);
    platform::ChunkFlags low = LowIn<kTopBits>(last);
    for (std::size_t i = 0; i + kChunkBytes < size; i += kChunkBytes) {
      const platform::ByteChunk chunk = platform::LoadChunk(in + i);
      platform::StoreChunk(out + i, chunk);
      low |= LowIn<kTopBits>(chunk);
    }
    platform::StoreChunk(out + size - kChunkBytes, last);
    return platform::MaskOf(low) != 0;
  }
  if (size >= sizeof(std::uint64_t)) {
    const auto ends = platform::MoveEnds<std::uint64_t>(out, in, size);
    return (LowFlags<kTopBits>(ends.first) | LowFlags<kTopBits>(ends.last)) != 0;
  }
  if (size >= sizeof(std::uint32_t)) {
    const auto ends = platform::MoveEnds<std::uint32_t>(out, in, size);
    return HoldsLowByte<kTopBits>(ends.first | static_cast<std::uint64_t>(ends.last) << 32);
  }
  // Spaces in the bytes not copied: none of them is low.
  std::uint64_t word = 0x2020202020202020;
  for (std::size_t i = 0; i < size; ++i) {
    out[i] = in[i];
    word = word << 8 | static_cast<unsigned char>(in[i]);
  }
  return HoldsLowByte<kTopBits>(word);
}

}  // namespace kavronel::textio
