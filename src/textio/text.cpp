#include "textio/text.h"

#include <utility>

#include "textio/run_time_error.h"

namespace kavronel::textio {

void StringSpace::Claim(std::size_t bytes) {
  if (bytes > capacity_ - used_) RaiseError(kOutOfStringSpace);
  used_ += bytes;
}

void StringSpace::Release(std::size_t bytes) { used_ -= bytes; }

Text::Text(StringSpace& space, std::string_view bytes) : space_(&space) { Assign(bytes); }

Text::Text(const Text& other) : space_(other.space_) { Assign(other.bytes_); }

Text::Text(Text&& other) noexcept : space_(other.space_), bytes_(std::move(other.bytes_)) {
  other.bytes_.clear();
}

Text& Text::operator=(const Text& other) {
  if (this != &other) Assign(other.bytes_);
  return *this;
}

Text& Text::operator=(Text&& other) {
  if (this == &other) return *this;
  if (space_ != other.space_) return *this = other;
  // The bytes change hands within one space: the claim goes with them.
  space_->Release(bytes_.size());
  bytes_ = std::move(other.bytes_);
  other.bytes_.clear();
  return *this;
}

Text::~Text() { space_->Release(bytes_.size()); }

void Text::Assign(std::string_view bytes) {
  if (bytes.size() > kMaxTextLength) RaiseError(kIllegalFunctionCall);
  // The new text is built before the old one is let go, as a copy needs both at once.
  space_->Claim(bytes.size());
  space_->Release(bytes_.size());
  bytes_.assign(bytes);
}

void Text::Append(std::string_view bytes) {
  if (bytes.size() > kMaxTextLength - bytes_.size()) RaiseError(kIllegalFunctionCall);
  space_->Claim(bytes.size());
  bytes_.append(bytes);
}

void Text::Clear() {
  space_->Release(bytes_.size());
  bytes_.clear();
}

void Text::Keep(std::size_t position, std::size_t length) {
  space_->Release(bytes_.size() - length);
  bytes_.erase(0, position);
  bytes_.resize(length);
}

void Text::Overwrite(std::size_t position, std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size() && position + i < bytes_.size(); ++i) {
    bytes_[position + i] = bytes[i];
  }
}

}  // namespace kavronel::textio
