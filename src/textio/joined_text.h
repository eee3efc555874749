// A join of a few parts, as the conversion prints it: claimed in the string space as one text of
// their length for as long as it lives, but never copied together, since it is only printed.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

#include "textio/text.h"

namespace kavronel::textio {

class JoinedText final {
 public:
  static constexpr std::size_t kMostParts = 8;

  // Raises what the first part that does not fit meets: past 32,767 bytes 5, past the string
  // space 14. The parts are views: what they show stays unchanged while the join lives.
  template <std::size_t kParts>
  JoinedText(StringSpace& space, const std::string_view (&parts)[kParts])
      : space_(space), count_(kParts) {
    static_assert(kParts <= kMostParts);
    // Summed here, not in the member, where each step would wait on the store before it.
    std::size_t length = 0;
    for (std::size_t i = 0; i < kParts; ++i) {
      parts_[i] = parts[i];
      length += parts[i].size();
    }
    length_ = length;
    Claim();
  }
  ~JoinedText() { space_.Release(length_); }
  JoinedText(const JoinedText&) = delete;
  JoinedText& operator=(const JoinedText&) = delete;

  std::span<const std::string_view> Parts() const { return {parts_.data(), count_}; }
  std::size_t Length() const { return length_; }

 private:
  void Claim() const;

  StringSpace& space_;
  std::array<std::string_view, kMostParts> parts_{};
  std::size_t count_;
  std::size_t length_;
};

}  // namespace kavronel::textio
