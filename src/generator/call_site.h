// Where in the conversion code a service is called from, as the 16-bit position that failure
// reports name.
#pragma once

#include <cstdint>
#include <source_location>

namespace kavronel::generator {

// Every service takes one as its last argument, defaulted to std::source_location::current(), so
// each call site gets its own position, fixed at compile time.
class CallSite final {
 public:
  // Implicit, so that the default argument can be the caller's own location.
  consteval CallSite(std::source_location where) : position_(Pack(where.line(), where.column())) {}

  constexpr std::uint16_t Position() const { return position_; }

 private:
  // The line above seven bits of column: unique while the line is below 512 and the column
  // below 128; a site beyond that does not compile.
  static consteval std::uint16_t Pack(std::uint_least32_t line, std::uint_least32_t column) {
    if (line >= 512 || column >= 128) throw "a call site beyond line 511 or column 127";
    return static_cast<std::uint16_t>(line << 7 | column);
  }

  std::uint16_t position_;
};

}  // namespace kavronel::generator
