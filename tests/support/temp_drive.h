// A real host directory standing for one drive for the life of a test: KAVRONEL_DRIVE_<L> names
// it, and the variable's old value comes back at the end.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kavronel::support {

// Sets (or, with none, unsets) an environment variable until the end of the scope.
class ScopedVariable {
 public:
  ScopedVariable(std::string name, const std::optional<std::string>& value);
  ~ScopedVariable();
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  std::string name_;
  std::optional<std::string> saved_;
};

class TempDrive {
 public:
  explicit TempDrive(char letter = 'X');
  ~TempDrive();
  TempDrive(const TempDrive&) = delete;
  TempDrive& operator=(const TempDrive&) = delete;

  const std::string& Root() const { return root_; }
  // The host path of relative ("temp/x.txt") under the root.
  std::string PathOf(std::string_view relative) const;
  // Writes a file, making the directories it needs.
  void Put(std::string_view relative, std::string_view content) const;
  // The file's content, or none when there is no such file.
  std::optional<std::string> Get(std::string_view relative) const;

 private:
  std::string root_;
  std::optional<ScopedVariable> variable_;
};

}  // namespace kavronel::support
