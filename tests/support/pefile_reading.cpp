#include "support/pefile_reading.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

namespace kavronel::support {
namespace fs = std::filesystem;

namespace {

std::string HexToBytes(const std::string& hex) {
  std::string bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  }
  return bytes;
}

PefileKind KindOf(const std::string& word) {
  return word == "p" ? PefileKind::kProcedure : word == "d" ? PefileKind::kData : PefileKind::kNone;
}

}  // namespace

std::vector<std::string> DllsIn(std::initializer_list<const char*> roots) {
  std::vector<std::string> dlls;
  for (const char* root : roots) {
    std::error_code error;
    for (fs::recursive_directory_iterator it(root, error), end; !error && it != end;
         it.increment(error)) {
      if (it->is_regular_file() && it->path().extension() == ".dll") dlls.push_back(it->path());
    }
  }
  std::sort(dlls.begin(), dlls.end());
  return dlls;
}

std::map<std::string, PefileDll> ReadWithPefile(const std::vector<std::string>& dlls,
                                                const fs::path& scratch) {
  const fs::path list = scratch / "pefile.txt";
  std::string command = "/usr/bin/python3 '" KAVRONEL_PEFILE_SCRIPT "'";
  for (const std::string& dll : dlls) command += " '" + dll + "'";
  command += " > '" + list.string() + "'";
  std::map<std::string, PefileDll> result;
  if (std::system(command.c_str()) != 0) return result;
  std::ifstream in(list);
  std::string line;
  PefileDll* current = nullptr;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string word;
    words >> word;
    if (word == "file") {
      current = &result[line.substr(5)];
    } else if (word == "warned") {
      current->warned = true;
    } else if (word == "machine") {
      words >> current->machine;
    } else if (word == "n") {  // "n <ordinal> <name as hex> <kind>"
      PefileExport entry;
      std::string hex, kind;
      words >> entry.ordinal >> hex >> kind;
      entry.name = HexToBytes(hex);
      entry.kind = KindOf(kind);
      current->named.push_back(std::move(entry));
    } else if (word == "o") {  // "o <ordinal> <kind>"
      PefileExport entry;
      std::string kind;
      words >> entry.ordinal >> kind;
      entry.kind = KindOf(kind);
      current->ordinalOnly.push_back(std::move(entry));
    }
  }
  return result;
}

}  // namespace kavronel::support
