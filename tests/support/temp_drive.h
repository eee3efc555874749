// A temporary directory that stands for drive C: of one run, removed with everything in it.
#pragma once

#include <string>
#include <string_view>

namespace kavronel::testing {

class TempDrive {
 public:
  TempDrive();
  ~TempDrive();
  TempDrive(const TempDrive&) = delete;
  TempDrive& operator=(const TempDrive&) = delete;

  const std::string& Root() const { return root_; }
  std::string PathOf(std::string_view relative) const {
    return root_ + "/" + std::string(relative);
  }

  void MakeDirectory(std::string_view relative) const;
  // Writes the file, making its directories.
  void WriteFile(std::string_view relative, std::string_view bytes) const;
  // Writes the export listing at Temp/Temp.EXP.
  void WriteListing(std::string_view bytes) const;
  bool Exists(std::string_view relative) const;
  std::string ReadFile(std::string_view relative) const;

 private:
  std::string root_;
};

// Lines joined with CR LF after each.
std::string DosLines(std::initializer_list<std::string_view> lines);

}  // namespace kavronel::testing
