// One Declare statement of a module, laid out in physical lines that Visual Basic's editor takes:
// none longer than 1,023 bytes, broken after " _" between clauses or parameters, never inside a
// string, at most 24 times.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kavronel::exports {

inline constexpr std::size_t kLongestLine = 1023;

// What stands between the procedure's name and its library: the stdcall parameters, K Longs, or
// else one placeholder of a pointer's size.
struct Parameters {
  bool placeholder = true;
  std::uint64_t longs = 0;  // without a placeholder: K, 0 for "()"
};

// The words that open a declaration in each dialect.
struct Dialect {
  std::string_view opening;      // "Declare PtrSafe Sub " or "Declare Sub "
  std::string_view placeholder;  // "ByVal X As LongPtr" or "ByVal X As Long"
};
inline constexpr Dialect kVba7{"Declare PtrSafe Sub ", "ByVal X As LongPtr"};
inline constexpr Dialect kVb6{"Declare Sub ", "ByVal X As Long"};

// Whether a library path, or an Alias's text, can stand in a declaration: each clause has a
// line of its own at the most.
bool LibraryFits(std::string_view library);
bool AliasFits(std::string_view alias);

// Writes `Declare [PtrSafe ]Sub name Lib "library" Alias "alias" (parameters)` and its line
// end, for names of at most 255 bytes and a library and Aliases that fit.
class DeclarationWriter {
 public:
  // The most bytes a declaration takes, its breaks included.
  static constexpr std::size_t kLongest = 4 * 1024;

  DeclarationWriter(const Dialect& dialect, std::string_view library);

  // Puts a declaration at out, which has room for kLongest bytes; gives its end.
  char* Put(char* out, std::string_view name, std::string_view alias, Parameters parameters) const;

 private:
  void PutLaidOut(std::string& out, std::string_view name, std::string_view alias,
                  Parameters parameters) const;

  const Dialect& dialect_;
  std::string library_;
  // What stands between the name and the Alias's text, and after it with the placeholder: the
  // same in every declaration of the library.
  std::string middle_;
  std::string placeholderEnd_;
};

}  // namespace kavronel::exports
