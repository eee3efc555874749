/*
 * Gives a test a temporary directory that serves as a drive, announced through an environment
 * variable ending in the drive letter. ScopedVariable sets or removes a variable and puts the
 * earlier state back when it goes; TempDrive holds one for as long as its directory is in use.
 */
#include "support/temp_drive.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace kavronel::support {

ScopedVariable::ScopedVariable(std::string name, const std::optional<std::string>& value)
    : name_(std::move(name)) {
  // Copied before the change, because the pointer from getenv may not outlast a setenv. A variable
  // that was absent stays apart from one that was empty.
  if (const char* old = getenv(name_.c_str())) saved_ = old;
  if (value) {
    setenv(name_.c_str(), value->c_str(), 1);
  } else {
    unsetenv(name_.c_str());
  }
}

ScopedVariable::~ScopedVariable() {
  if (saved_) {
    setenv(name_.c_str(), saved_->c_str(), 1);
  } else {
    unsetenv(name_.c_str());
  }
}

TempDrive::TempDrive(char letter) {
  std::string pattern = (std::filesystem::temp_directory_path() / "kavronel-drive-XXXXXX").string();
  // mkdtemp fills in the name in place, so root_ is taken only afterwards.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  root_ = pattern;
  variable_.emplace(std::string("KAVRONEL_DRIVE_") + letter, root_);
}

TempDrive::~TempDrive() {
  // With an error code remove_all reports failure without throwing, which a destructor must not
  // do.
  std::error_code ignored;
  std::filesystem::remove_all(root_, ignored);
}

std::string TempDrive::PathOf(std::string_view relative) const {
  return root_ + "/" + std::string(relative);
}

void TempDrive::Put(std::string_view relative, std::string_view content) const {
  const std::filesystem::path path = PathOf(relative);
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << content;
}

std::optional<std::string> TempDrive::Get(std::string_view relative) const {
  std::ifstream file(PathOf(relative), std::ios::binary);
  // A file that cannot be opened gives nullopt; an empty one gives an empty string.
  if (!file) return std::nullopt;
  std::ostringstream content;
  content << file.rdbuf();
  return content.str();
}

}  // namespace kavronel::support
