// Debian's pefile reading DLLs (program/pefile_exports.py): the reading of the export tables,
// independent of kavronel-exports', that the program tests compare its listings and modules with.
#pragma once

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

namespace kavronel::support {

// What lies at an export's address: a procedure (in a section that can execute, or a
// forwarder), data, or nothing (an address of 0).
enum class PefileKind { kProcedure, kData, kNone };

struct PefileExport {
  std::uint64_t ordinal = 0;
  std::string name;  // empty for an export by ordinal only
  PefileKind kind = PefileKind::kProcedure;
};

struct PefileDll {
  bool warned = false;  // pefile warned: its reading is not to be trusted
  std::uint16_t machine = 0;
  std::vector<PefileExport> named;        // in the order of the export name table
  std::vector<PefileExport> ordinalOnly;  // in ascending order
};

// The DLLs under the folders given, sorted; a folder that is missing gives none.
std::vector<std::string> DllsIn(std::initializer_list<const char*> roots);

// Each DLL's reading, by its path; none at all when pefile cannot run. scratch takes its output.
std::map<std::string, PefileDll> ReadWithPefile(const std::vector<std::string>& dlls,
                                                const std::filesystem::path& scratch);

}  // namespace kavronel::support
