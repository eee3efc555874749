#include "textio/low_bytes.h"

#include <gtest/gtest.h>

#include <string>

namespace kavronel::textio {
namespace {

// A low byte at every place of every length up to three chunks, and none: both the search and
// the copy find it, and the copy leaves every byte as it was and none past the end.
TEST(LowBytes, ALowByteIsFoundWhereverItLies) {
  for (std::size_t size = 0; size <= 48; ++size) {
    for (std::size_t low = 0; low <= size; ++low) {
      std::string bytes(size, 'a');
      if (low < size) bytes[low] = '\x1f';  // low == size: no low byte
      const bool expected = low < size;
      EXPECT_EQ(HoldsLowBytes<kBelowThirtyTwo>(bytes), expected) << size << " " << low;
      std::string out(size + 1, '#');
      EXPECT_EQ(CopyTellingLow<kBelowThirtyTwo>(out.data(), bytes), expected) << size << " " << low;
      EXPECT_EQ(out, bytes + '#');
      // Sixteen is no low byte for the bound of sixteen; fifteen is.
      if (low < size) bytes[low] = '\x10';
      EXPECT_FALSE(HoldsLowBytes<kBelowSixteen>(bytes)) << size << " " << low;
      if (low < size) bytes[low] = '\x0f';
      EXPECT_EQ(CopyTellingLow<kBelowSixteen>(out.data(), bytes), expected) << size << " " << low;
    }
  }
}

}  // namespace
}  // namespace kavronel::textio
