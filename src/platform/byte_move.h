// Moving a few bytes without a call into the C library: the texts and prints of a run are mostly
// shorter than 64 bytes, and for them the call and its choice of method cost more than the move.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace kavronel::platform {

// As std::memmove: every byte is read before any is written, so the two ranges may overlap.
inline void MoveBytes(char* out, const char* in, std::size_t count) {
  struct Sixteen {
    std::uint64_t half[2];
  };
  if (count >= 16 && count <= 32) {
    Sixteen first;
    Sixteen last;
    std::memcpy(&first, in, sizeof first);
    std::memcpy(&last, in + count - sizeof last, sizeof last);
    std::memcpy(out, &first, sizeof first);
    std::memcpy(out + count - sizeof last, &last, sizeof last);
  } else if (count >= 8 && count < 16) {
    std::uint64_t first;
    std::uint64_t last;
    std::memcpy(&first, in, sizeof first);
    std::memcpy(&last, in + count - sizeof last, sizeof last);
    std::memcpy(out, &first, sizeof first);
    std::memcpy(out + count - sizeof last, &last, sizeof last);
  } else if (count > 32) {
    std::memmove(out, in, count);
  } else if (count >= 4) {
    std::uint32_t first;
    std::uint32_t last;
    std::memcpy(&first, in, sizeof first);
    std::memcpy(&last, in + count - sizeof last, sizeof last);
    std::memcpy(out, &first, sizeof first);
    std::memcpy(out + count - sizeof last, &last, sizeof last);
  } else if (count != 0) {
    const char first = in[0];
    const char middle = in[count / 2];
    const char last = in[count - 1];
    out[0] = first;
    out[count / 2] = middle;
    out[count - 1] = last;
  }
}

}  // namespace kavronel::platform
