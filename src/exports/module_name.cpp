#include "exports/module_name.h"

#include <charconv>

#include "exports/case_folded_names.h"
#include "exports/library_path.h"
#include "exports/made_name.h"
#include "exports/vb_identifier.h"

namespace kavronel::exports {

std::string_view StemOf(std::string_view file) {
  const std::string_view last = FileNameOf(file);
  return last.substr(0, last.rfind('.'));
}

ModuleNames::ModuleNames(std::string_view stem, std::size_t files) : files_(files) {
  // Room for the "_N" of the last module's name.
  const std::size_t room = files > 1 ? 1 + std::to_string(files).size() : 0;
  base_.resize(kLongestModuleName);
  base_.resize(PutMadeName(stem, kLongestModuleName - room, base_.data()));
  // A module named as a keyword could not be named in code; "_" keeps it apart from them, and
  // the reserved words are short enough to leave room for it.
  if (IsVbReservedWord(base_)) base_ += '_';
}

std::string ModuleNames::NameOf(std::size_t file) const {
  return file == 0 ? base_ : base_ + "_" + std::to_string(file + 1);
}

bool ModuleNames::Holds(std::string_view name) const {
  if (name.size() < base_.size() || !EqualIgnoringCase(name.substr(0, base_.size()), base_)) {
    return false;
  }
  const std::string_view rest = name.substr(base_.size());
  if (rest.empty()) return true;
  if (rest.size() < 2 || rest[0] != '_' || rest[1] == '0') return false;
  std::size_t number = 0;
  const auto [end, error] = std::from_chars(rest.data() + 1, rest.data() + rest.size(), number);
  return error == std::errc() && end == rest.data() + rest.size() && number >= 2 &&
         number <= files_;
}

}  // namespace kavronel::exports
