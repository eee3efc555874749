// Moving a few bytes without a call into the C library: the texts and prints of a run are mostly
// shorter than 64 bytes, and for them the call and its choice of method cost more than the move.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace kavronel::platform {

// The first and the last chunk of count bytes, where one chunk is at most count and two are at
// least it, so that together they are all of them: both read before either is written. They are
// given back for a caller that looks at the bytes too.
template <class Chunk>
struct Ends {
  Chunk first;
  Chunk last;
};
template <class Chunk>
inline Ends<Chunk> MoveEnds(char* out, const char* in, std::size_t count) {
  Ends<Chunk> ends;
  std::memcpy(&ends.first, in, sizeof(Chunk));
  std::memcpy(&ends.last, in + count - sizeof(Chunk), sizeof(Chunk));
  std::memcpy(out, &ends.first, sizeof(Chunk));
  std::memcpy(out + count - sizeof(Chunk), &ends.last, sizeof(Chunk));
  return ends;
}

// As std::memmove: every byte is read before any is written, so the two ranges may overlap.
inline void MoveBytes(char* out, const char* in, std::size_t count) {
  struct Sixteen {
    std::uint64_t half[2];
  };
  if (count >= 16 && count <= 32) {
    MoveEnds<Sixteen>(out, in, count);
  } else if (count >= 8 && count < 16) {
    MoveEnds<std::uint64_t>(out, in, count);
  } else if (count > 32) {
    std::memmove(out, in, count);
  } else if (count >= 4) {
    MoveEnds<std::uint32_t>(out, in, count);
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
