// clang 14 lacks the builtin that libstdc++'s <source_location> is built on, so with it the
// header declares nothing. The fuzz build stands in an equivalent on clang's older builtins (not
// consteval, which clang 14 refuses in a default argument); a compiler that has the builtin
// uses the library's own.
#pragma once

#if defined(__cplusplus) && defined(__has_builtin)
#if !__has_builtin(__builtin_source_location)
#include <cstdint>

namespace std {

struct source_location {
  static constexpr source_location current(uint_least32_t line = __builtin_LINE(),
                                           uint_least32_t column = __builtin_COLUMN(),
                                           const char* file = __builtin_FILE(),
                                           const char* function = __builtin_FUNCTION()) noexcept {
    source_location location;
    location.line_ = line;
    location.column_ = column;
    location.file_ = file;
    location.function_ = function;
    return location;
  }
  constexpr uint_least32_t line() const noexcept { return line_; }
  constexpr uint_least32_t column() const noexcept { return column_; }
  constexpr const char* file_name() const noexcept { return file_; }
  constexpr const char* function_name() const noexcept { return function_; }

 private:
  uint_least32_t line_ = 0;
  uint_least32_t column_ = 0;
  const char* file_ = "";
  const char* function_ = "";
};

}  // namespace std

#endif
#endif
