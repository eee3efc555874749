#include "textio/text.h"

#include <bit>
#include <cstring>

#include "platform/shared/byte_move.h"
#include "textio/run_time_error.h"

namespace kavronel::textio {

StringSpace::~StringSpace() {
  for (FreeBlock* list : free_) {
    while (list != nullptr) {
      FreeBlock* next = list->next;
      delete[] reinterpret_cast<char*>(list);
      list = next;
    }
  }
}

void StringSpace::RaiseOutOfSpace() { RaiseError(kOutOfStringSpace); }

char* StringSpace::TakeBlock(std::size_t bytes, std::size_t& size) {
  size = std::bit_ceil(bytes < kSmallestBlock ? kSmallestBlock : bytes);
  const int index = std::countr_zero(size) - std::countr_zero(kSmallestBlock);
  if (FreeBlock* block = free_[index]) {
    free_[index] = block->next;
    return reinterpret_cast<char*>(block);
  }
  return new char[size];
}

void StringSpace::GiveBack(char* block, std::size_t size) {
  const int index = std::countr_zero(size) - std::countr_zero(kSmallestBlock);
  free_[index] = new (block) FreeBlock{free_[index]};
}

Text::Text(StringSpace& space, std::string_view bytes) : space_(&space) { Assign(bytes); }

Text::Text(const Text& other) : space_(other.space_) { Assign(other.View()); }

Text::Text(Text&& other) noexcept
    : space_(other.space_), bytes_(other.bytes_), length_(other.length_), room_(other.room_) {
  other.bytes_ = nullptr;
  other.length_ = 0;
  other.room_ = 0;
}

Text& Text::operator=(const Text& other) {
  if (this != &other) Assign(other.View());
  return *this;
}

Text& Text::operator=(Text&& other) {
  if (this == &other) return *this;
  if (space_ != other.space_) return *this = other;
  // The bytes change hands within one space: the claim goes with them.
  space_->Release(length_);
  LetGo();
  bytes_ = other.bytes_;
  length_ = other.length_;
  room_ = other.room_;
  other.bytes_ = nullptr;
  other.length_ = 0;
  other.room_ = 0;
  return *this;
}

Text::~Text() {
  space_->Release(length_);
  LetGo();
}

void Text::LetGo() {
  if (bytes_ != nullptr) space_->GiveBack(bytes_, room_);
  bytes_ = nullptr;
  room_ = 0;
}

void Text::Grow(std::size_t length) {
  if (length <= room_) return;
  std::size_t room;
  char* bytes = space_->TakeBlock(length, room);
  if (length_ != 0) std::memcpy(bytes, bytes_, length_);
  LetGo();
  bytes_ = bytes;
  room_ = room;
}

void Text::Assign(std::string_view bytes) {
  if (bytes.size() > kMaxTextLength) RaiseError(kIllegalFunctionCall);
  // The new text is built before the old one is let go, as a copy needs both at once.
  space_->Claim(bytes.size());
  space_->Release(length_);
  if (bytes.size() > room_) {
    length_ = 0;
    Grow(bytes.size());
  }
  platform::MoveBytes(bytes_, bytes.data(), bytes.size());
  length_ = bytes.size();
}

void Text::AssignKept(std::string_view bytes, std::size_t position, std::size_t length) {
  if (bytes.size() > kMaxTextLength) RaiseError(kIllegalFunctionCall);
  space_->Claim(bytes.size());
  space_->Release(length_);
  if (length > room_) {
    length_ = 0;
    Grow(length);
  }
  platform::MoveBytes(bytes_, bytes.data() + position, length);
  length_ = length;
  space_->Release(bytes.size() - length);
}

void Text::Append(std::string_view bytes) {
  if (bytes.size() > kMaxTextLength - length_) RaiseError(kIllegalFunctionCall);
  space_->Claim(bytes.size());
  Grow(length_ + bytes.size());
  platform::MoveBytes(bytes_ + length_, bytes.data(), bytes.size());
  length_ += bytes.size();
}

void Text::Clear() {
  space_->Release(length_);
  length_ = 0;
}

void Text::Keep(std::size_t position, std::size_t length) {
  space_->Release(length_ - length);
  if (position != 0 && length != 0) std::memmove(bytes_, bytes_ + position, length);
  length_ = length;
}

void Text::Overwrite(std::size_t position, std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size() && position + i < length_; ++i) {
    bytes_[position + i] = bytes[i];
  }
}

}  // namespace kavronel::textio
