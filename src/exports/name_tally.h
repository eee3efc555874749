// How the notes on standard error count the names of one kind and show the first few of them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/shared/shown.h"

namespace kavronel::exports {

inline constexpr std::size_t kNamesShown = 3;

// "1 name", "2 names".
inline std::string Counted(std::size_t count, std::string_view noun) {
  return std::to_string(count) + " " + std::string(noun) + (count == 1 ? "" : "s");
}

// A kind of name and the first few of them, for one line on standard error.
class NameTally {
 public:
  void Add(std::string_view name) {
    if (count_++ < kNamesShown) shown_ += (shown_.empty() ? "" : ", ") + platform::Shown(name);
  }
  std::size_t count() const { return count_; }
  std::string Sample() const { return shown_ + (count_ > kNamesShown ? ", ..." : ""); }

 private:
  std::size_t count_ = 0;
  std::string shown_;
};

}  // namespace kavronel::exports
