#include "platform/shared/byte_chunk.h"

#include <gtest/gtest.h>

#include <random>

namespace kavronel::platform {
namespace {

// Every byte of a chunk is told apart: the host's mask and the multiply give bit i for byte i.
TEST(ByteChunk, TheMaskHasOneBitForEachByteFlagged) {
  std::mt19937 random(7);
  for (int round = 0; round < 2000; ++round) {
    unsigned char bytes[kChunkBytes];
    std::uint32_t expected = 0;
    for (std::size_t i = 0; i < kChunkBytes; ++i) {
      const bool space = random() % 3 == 0;
      bytes[i] = space ? ' ' : static_cast<unsigned char>(random() % 256 | 1);
      if (space) expected |= 1U << i;
    }
    const ChunkFlags flags = LoadChunk(bytes) == ' ';
    EXPECT_EQ(MaskOf(flags), expected);
    EXPECT_EQ(GatherFlags(flags), expected);
  }
}

}  // namespace
}  // namespace kavronel::platform
