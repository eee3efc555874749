// A join of a few parts, as the conversion prints it: claimed in the string space as one text of
// their length for as long as it lives, but never copied together, since it is only printed.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string_view>
#include <utility>

#include "textio/text.h"

namespace kavronel::textio {

class JoinedText final {
 public:
  static constexpr std::size_t kMostParts = 6;  // the most the conversion joins

  // Raises what the first part that does not fit meets: past 32,767 bytes 5, past the string
  // space 14. The parts are views: what they show stays unchanged while the join lives.
  template <std::size_t kParts>
  JoinedText(StringSpace& space, const std::string_view (&parts)[kParts])
      : JoinedText(space, parts, std::make_index_sequence<kParts>()) {}
  ~JoinedText() { space_.Release(length_); }
  JoinedText(const JoinedText&) = delete;
  JoinedText& operator=(const JoinedText&) = delete;

  std::span<const std::string_view> Parts() const { return {parts_.data(), count_}; }
  std::size_t Length() const { return length_; }

 private:
  // The parts one by one, not in a loop, which the compiler would make a block copy of (a string
  // instruction, slow to start for so few bytes); the parts past them are never read.
  template <std::size_t kParts, std::size_t... kIndex>
  JoinedText(StringSpace& space, const std::string_view (&parts)[kParts],
             std::index_sequence<kIndex...>)
      : space_(space),
        parts_{parts[kIndex]...},
        count_(kParts),
        length_((parts[kIndex].size() + ...)) {
    static_assert(kParts <= kMostParts);
    Claim();
  }
  void Claim() const;

  StringSpace& space_;
  std::array<std::string_view, kMostParts> parts_;
  std::size_t count_;
  std::size_t length_;
};

}  // namespace kavronel::textio
