#include "support/temp_drive.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace kavronel::testing {

TempDrive::TempDrive() {
  std::string pattern = (std::filesystem::temp_directory_path() / "kavronel-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  root_ = pattern;
}

TempDrive::~TempDrive() {
  std::error_code ignored;
  std::filesystem::remove_all(root_, ignored);
}

void TempDrive::MakeDirectory(std::string_view relative) const {
  std::filesystem::create_directories(PathOf(relative));
}

void TempDrive::WriteFile(std::string_view relative, std::string_view bytes) const {
  const std::filesystem::path path = PathOf(relative);
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void TempDrive::WriteListing(std::string_view bytes) const { WriteFile("Temp/Temp.EXP", bytes); }

bool TempDrive::Exists(std::string_view relative) const {
  return std::filesystem::exists(PathOf(relative));
}

std::string TempDrive::ReadFile(std::string_view relative) const {
  std::ifstream in(PathOf(relative), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string DosLines(std::initializer_list<std::string_view> lines) {
  std::string text;
  for (std::string_view line : lines) {
    text += line;
    text += "\r\n";
  }
  return text;
}

}  // namespace kavronel::testing
