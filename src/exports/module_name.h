// The names of the modules a DLL's declarations fill: M from a file name's stem, made legal, and
// M_2, M_3 ... for the modules after the first.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kavronel::exports {

// Visual Basic's limit for a module's name.
inline constexpr std::size_t kLongestModuleName = 31;

// The stem of a file name: its last component less its last extension ("lib/duckdb.dll" gives
// "duckdb").
std::string_view StemOf(std::string_view file);

class ModuleNames {
 public:
  // For files modules made from stem; M is cut so that each M_N still fits.
  ModuleNames(std::string_view stem, std::size_t files);

  std::size_t files() const { return files_; }
  // The name of the module in file (from 0).
  std::string NameOf(std::size_t file) const;
  // Whether name is one of the modules' names, ignoring case.
  bool Holds(std::string_view name) const;

 private:
  std::string base_;
  std::size_t files_;
};

}  // namespace kavronel::exports
