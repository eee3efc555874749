// The DLLs the test build makes with mingw-w64 for the program tests of kavronel-exports.
#pragma once

#include <filesystem>
#include <string>

namespace kavronel::support {

// The path of a fixture DLL ("mathx64.dll"), or empty when mingw-w64 was not there to build it.
inline std::string FixtureDll(const std::string& name) {
  const std::string path = std::string(KAVRONEL_FIXTURE_DLLS) + "/" + name;
  return std::filesystem::exists(path) ? path : "";
}

}  // namespace kavronel::support
