// A host directory named as a drive for the life of a test (KAVRONEL_DRIVE_<L>), on either host, so
// that the real drive map finds it; the variable's value before comes back at the end.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#ifdef _WIN32
#include <windows.h>
#endif

namespace kavronel::support {

class DriveVariable {
 public:
  DriveVariable(char letter, const std::filesystem::path& directory)
      : name_(std::string("KAVRONEL_DRIVE_") + letter), saved_(Get(name_)) {
    Set(name_, directory.native());
  }
  ~DriveVariable() {
    if (saved_) {
      Set(name_, *saved_);
    } else {
      Unset(name_);
    }
  }
  DriveVariable(const DriveVariable&) = delete;
  DriveVariable& operator=(const DriveVariable&) = delete;

 private:
  using Value = std::filesystem::path::string_type;

#ifdef _WIN32
  static std::wstring Wide(const std::string& name) { return {name.begin(), name.end()}; }
  static std::optional<Value> Get(const std::string& name) {
    const DWORD size = GetEnvironmentVariableW(Wide(name).c_str(), nullptr, 0);
    if (size == 0) return std::nullopt;
    Value value(size, L'\0');
    value.resize(GetEnvironmentVariableW(Wide(name).c_str(), value.data(), size));
    return value;
  }
  static void Set(const std::string& name, const Value& value) {
    SetEnvironmentVariableW(Wide(name).c_str(), value.c_str());
  }
  static void Unset(const std::string& name) {
    SetEnvironmentVariableW(Wide(name).c_str(), nullptr);
  }
#else
  static std::optional<Value> Get(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    if (value == nullptr) return std::nullopt;
    return value;
  }
  static void Set(const std::string& name, const Value& value) {
    setenv(name.c_str(), value.c_str(), 1);
  }
  static void Unset(const std::string& name) { unsetenv(name.c_str()); }
#endif

  std::string name_;
  std::optional<Value> saved_;
};

}  // namespace kavronel::support
