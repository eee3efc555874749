// Text values: byte strings of at most 32,767 bytes that all live in one string space of fixed
// size, as the original 64 KB data segment held them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kavronel::textio {

inline constexpr std::size_t kMaxTextLength = 32767;

// The data segment: 64 KB shared by the program's fixed data, the stack and the string space.
inline constexpr std::size_t kDataSegmentBytes = 65536;
inline constexpr std::size_t kStackBytes = 3072;
inline constexpr std::size_t kFixedDataBytes = 2048;
inline constexpr std::size_t kStringSpaceBytes = kDataSegmentBytes - kStackBytes - kFixedDataBytes;

// Keeps count of the bytes that texts hold; a claim past the capacity is error 14.
class StringSpace final {
 public:
  explicit StringSpace(std::size_t capacity = kStringSpaceBytes) : capacity_(capacity) {}
  StringSpace(const StringSpace&) = delete;
  StringSpace& operator=(const StringSpace&) = delete;

  void Claim(std::size_t bytes);  // raises 14 when fewer bytes are left
  void Release(std::size_t bytes);
  std::size_t Used() const { return used_; }
  std::size_t Capacity() const { return capacity_; }

 private:
  std::size_t capacity_;
  std::size_t used_ = 0;
};

class Text final {
 public:
  explicit Text(StringSpace& space) : space_(&space) {}
  Text(StringSpace& space, std::string_view bytes);  // raises 5 or 14
  Text(const Text& other);
  Text(Text&& other) noexcept;
  Text& operator=(const Text& other);
  Text& operator=(Text&& other);
  ~Text();

  void Assign(std::string_view bytes);  // raises 5 or 14
  void Append(std::string_view bytes);  // raises 5 when the result passes 32,767 bytes, or 14
  void Clear();
  // Makes room in the host's memory for a text of up to this length; claims no string space.
  void Reserve(std::size_t length) {
    bytes_.reserve(length < kMaxTextLength ? length : kMaxTextLength);
  }
  // Keeps length bytes from position on (counted from 0); the rest goes back to the space.
  void Keep(std::size_t position, std::size_t length);
  // Overwrites bytes from position (counted from 0) on; never changes the length.
  void Overwrite(std::size_t position, std::string_view bytes);

  std::string_view View() const { return bytes_; }
  std::size_t Length() const { return bytes_.size(); }
  bool Empty() const { return bytes_.empty(); }
  StringSpace& Space() const { return *space_; }

  friend bool operator==(const Text& a, const Text& b) { return a.bytes_ == b.bytes_; }

 private:
  StringSpace* space_;
  std::string bytes_;
};

// A text variable of fixed length one: always exactly one byte.
class CharacterCell final {
 public:
  void Store(std::string_view text) { byte_ = text.empty() ? ' ' : text.front(); }
  std::string_view View() const { return {&byte_, 1}; }
  char Byte() const { return byte_; }

 private:
  char byte_ = '\0';
};

}  // namespace kavronel::textio
