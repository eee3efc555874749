// Sixteen bytes compared in one step, for the searches that every line of a run goes through:
// the compiler's vector types (SSE2 on x86-64, NEON elsewhere), so one search serves each host.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kavronel::platform {

inline constexpr std::size_t kChunkBytes = 16;

typedef unsigned char ByteChunk __attribute__((vector_size(kChunkBytes)));
// What a comparison of two chunks gives: every byte all ones where it held, else zero.
typedef signed char ChunkFlags __attribute__((vector_size(kChunkBytes)));

inline ByteChunk LoadChunk(const void* at) {
  ByteChunk chunk;
  std::memcpy(&chunk, at, sizeof chunk);
  return chunk;
}

inline void StoreChunk(void* at, ByteChunk chunk) { std::memcpy(at, &chunk, sizeof chunk); }

// Bit i of the mask for byte i of flags, by a multiply that sends the low bit of each of eight
// bytes to its own place in the top byte: the way where the host has no instruction for it.
inline std::uint32_t GatherFlags(ChunkFlags flags) {
  constexpr std::uint64_t kLowBits = 0x0101010101010101;
  constexpr std::uint64_t kGather = 0x0102040810204080;
  std::uint64_t half[2];
  std::memcpy(half, &flags, sizeof half);
  const auto eight = [](std::uint64_t word) {
    return static_cast<std::uint32_t>(((word & kLowBits) * kGather) >> 56);
  };
  return eight(half[0]) | eight(half[1]) << 8;
}

inline std::uint32_t MaskOf(ChunkFlags flags) {
#if defined(__SSE2__)
  return static_cast<std::uint32_t>(_mm_movemask_epi8(reinterpret_cast<__m128i>(flags)));
#else
  return GatherFlags(flags);
#endif
}

// The index of the first byte flagged; mask is not 0.
inline std::size_t FirstFlagged(std::uint32_t mask) {
  return static_cast<std::size_t>(std::countr_zero(mask));
}

}  // namespace kavronel::platform
