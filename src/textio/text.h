// Text values: byte strings of at most 32,767 bytes that all live in one string space of fixed
// size, as the original 64 KB data segment held them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kavronel::textio {

inline constexpr std::size_t kMaxTextLength = 32767;

// The data segment: 64 KB shared by the program's fixed data, the stack and the string space.
inline constexpr std::size_t kDataSegmentBytes = 65536;
inline constexpr std::size_t kStackBytes = 3072;
inline constexpr std::size_t kFixedDataBytes = 2048;
inline constexpr std::size_t kStringSpaceBytes = kDataSegmentBytes - kStackBytes - kFixedDataBytes;

// Keeps count of the bytes that texts hold; a claim past the capacity is error 14. It also
// keeps the storage the texts live in: blocks of a few sizes that go back to it when a text lets
// them go and serve the next text of that size, so a run that makes and drops texts by the
// thousand asks the host for memory only while it grows.
class StringSpace final {
 public:
  explicit StringSpace(std::size_t capacity = kStringSpaceBytes) : capacity_(capacity) {}
  ~StringSpace();
  StringSpace(const StringSpace&) = delete;
  StringSpace& operator=(const StringSpace&) = delete;

  // Raises 14 when fewer bytes are left.
  void Claim(std::size_t bytes) {
    if (bytes > capacity_ - used_) RaiseOutOfSpace();
    used_ += bytes;
  }
  void Release(std::size_t bytes) { used_ -= bytes; }
  std::size_t Used() const { return used_; }
  std::size_t Capacity() const { return capacity_; }

  // A block of at least bytes (at most a text's longest) and its size, and its return.
  char* TakeBlock(std::size_t bytes, std::size_t& size);
  void GiveBack(char* block, std::size_t size);

 private:
  [[noreturn]] static void RaiseOutOfSpace();

  static constexpr std::size_t kSmallestBlock = 32;
  static constexpr int kBlockSizes = 11;  // 32 bytes to 32 KiB
  struct FreeBlock {
    FreeBlock* next;
  };

  std::size_t capacity_;
  std::size_t used_ = 0;
  FreeBlock* free_[kBlockSizes] = {};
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
  // Assign(bytes) then Keep(position, length), copying only the bytes kept.
  void AssignKept(std::string_view bytes, std::size_t position, std::size_t length);
  void Append(std::string_view bytes);  // raises 5 when the result passes 32,767 bytes, or 14
  void Clear();
  // Keeps length bytes from position on (counted from 0); the rest goes back to the space.
  void Keep(std::size_t position, std::size_t length);
  // Overwrites bytes from position (counted from 0) on; never changes the length.
  void Overwrite(std::size_t position, std::string_view bytes);

  std::string_view View() const { return {bytes_, length_}; }
  std::size_t Length() const { return length_; }
  bool Empty() const { return length_ == 0; }
  StringSpace& Space() const { return *space_; }

  friend bool operator==(const Text& a, const Text& b) { return a.View() == b.View(); }

 private:
  void Grow(std::size_t length);  // room for length bytes, the text kept
  void LetGo();                   // the storage back to the space

  StringSpace* space_;
  char* bytes_ = nullptr;
  std::size_t length_ = 0;
  std::size_t room_ = 0;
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
