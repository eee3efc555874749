// The two programs in turn: the listing kavronel-exports writes for any DLL, under any library
// path it accepts, run through the whole conversion on an in-memory drive, declares exactly the
// names the listing's rows hold, in their order, under that library path, and echoes them. And
// kavronel-exports' own modules of the same DLL declare every export they keep exactly once,
// each in a legal declaration.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "exports/declaration.h"
#include "exports/export_table.h"
#include "exports/failure.h"
#include "exports/library_path.h"
#include "exports/listing.h"
#include "exports/module_set.h"
#include "exports/vb_identifier.h"
#include "generator/export_conversion.h"
#include "platform/shared/listing_format.h"
#include "runtime/frame.h"
#include "support/fake_console.h"
#include "support/fake_dos.h"
#include "support/fake_video.h"
#include "support/listing.h"
#include "support/pe_image.h"
#include "textio/text_files.h"

using namespace kavronel;

namespace {

namespace listing = platform::listing;

constexpr std::uint8_t kVbNamesOnly = 1;
constexpr std::uint8_t kRawImage = 2;
constexpr std::uint8_t kPe32Plus = 4;
constexpr std::uint8_t kVb6 = 8;
constexpr std::size_t kMostNames = 4096;

void Require(bool condition) {
  if (!condition) std::abort();
}

// Every drive letter a drive with its root current, as kavronel-exports takes them.
void AddEveryDrive(support::FakeDos& dos) {
  for (std::uint8_t drive = 1; drive <= 26; ++drive) dos.memory().AddDrive(drive);
}

std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  for (std::size_t end; (end = text.find(separator)) != std::string_view::npos;) {
    parts.push_back(text.substr(0, end));
    text.remove_prefix(end + 1);
  }
  parts.push_back(text);
  return parts;
}

// A DLL of one function a name, from the names the bytes hold between NULs. A name's first byte
// picks its function: one with an address, one whose address is 0, or a forwarder to what
// follows the name's first '>'.
std::vector<std::uint8_t> DllOf(std::string_view bytes, bool pe32Plus) {
  support::PeExports exports;
  exports.pe32Plus = pe32Plus;
  for (std::string_view name : Split(bytes, '\0')) {
    if (name.empty() || exports.names.size() == kMostNames) continue;
    const auto kind = static_cast<std::uint8_t>(name.front()) % 3;
    name.remove_prefix(1);
    support::PeFunction function;
    function.address =
        kind == 1 ? 0 : 0x2000 + 16 * static_cast<std::uint32_t>(exports.names.size());
    if (kind == 2) {
      const std::size_t mark = name.find('>');
      function.forwarder =
          std::string(name.substr(mark == std::string_view::npos ? name.size() : mark + 1));
      name = name.substr(0, mark);
    }
    exports.names.push_back(
        {std::string(name), static_cast<std::uint16_t>(exports.functions.size())});
    exports.functions.push_back(function);
  }
  return support::MakePeImage(exports).bytes;
}

// The names of the listing's rows, each the third of its words as the writer spaces them.
std::vector<std::string> ListedNames(std::string_view text, std::string_view libraryPath) {
  const std::string head = support::ListingHead(libraryPath);
  Require(text.starts_with(head));
  text.remove_prefix(head.size());
  std::vector<std::string> names;
  for (std::string_view row : Split(text, '\n')) {
    if (row == "\r" || row.empty()) break;
    const std::vector<std::string_view> words = Split(row, ' ');
    Require(words.size() > listing::kNameWord);
    names.emplace_back(words[listing::kNameWord - 1]);
  }
  return names;
}

std::string Folded(std::string_view name) {
  std::string folded(name);
  std::transform(folded.begin(), folded.end(), folded.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return folded;
}

bool IsLegalName(std::string_view name, std::size_t longest) {
  if (name.empty() || name.size() > longest || !std::isalpha(static_cast<unsigned char>(name[0])))
    return false;
  return std::all_of(name.begin(), name.end(),
                     [](unsigned char c) { return c < 0x80 && (std::isalnum(c) || c == '_'); });
}

// The Alias of each export a module keeps, in its order, by the rules read from the table: a
// procedure with an address whose name a Lib string can hold and whose Alias fits a line; by
// ordinal only up to 65535.
std::vector<std::string> KeptAliases(const exports::ExportTable& table) {
  std::vector<std::string> aliases;
  for (std::size_t i = 0; i < table.size(); ++i) {
    const exports::NamedExport entry = table[i];
    const std::string_view name = entry.name;
    const bool printable = std::all_of(name.begin(), name.end(), [](char c) {
      const auto byte = static_cast<unsigned char>(c);
      return byte >= 0x20 && byte < 0x7F && c != '"';
    });
    if (entry.address != 0 && !entry.data && !name.empty() && name[0] != '#' && printable &&
        name.size() + 10 <= exports::kLongestLine) {
      aliases.emplace_back(name);
    }
  }
  for (const exports::OrdinalExport& entry : table.ordinalOnly) {
    if (!entry.data && entry.ordinal <= 65535)
      aliases.push_back("#" + std::to_string(entry.ordinal));
  }
  return aliases;
}

// The modules of a DLL, each line checked: no physical line over 1,023 bytes of ASCII, each
// declaration of one shape under a legal name, unique ignoring case with the modules' names, its
// Alias the kept exports' in their order.
void CheckModules(std::span<const std::uint8_t> dll, bool vb6) {
  const exports::Dialect& dialect = vb6 ? exports::kVb6 : exports::kVba7;
  std::optional<exports::ModuleSet> set;
  exports::ExportTable table;
  try {
    table = exports::ReadExportTable(dll);
    set.emplace(dll, dialect);
  } catch (const exports::Failure&) {
    return;
  }
  set->NameModules("M");
  const std::string opening = "Declare " + std::string(vb6 ? "" : "PtrSafe ") + "Sub ";
  std::set<std::string> taken;
  std::vector<std::string> aliases;
  for (std::size_t file = 0; file < set->files(); ++file) {
    std::string module;
    set->Write(file, "x.dll", [&](std::string_view bytes) { module += bytes; });
    const std::string name = set->ModuleName(file);
    Require(IsLegalName(name, 31) && taken.insert(Folded(name)).second);
    const std::string attribute = "Attribute VB_Name = \"" + name + "\"\r\n";
    Require(module.starts_with(attribute));
    std::string logical;
    std::size_t declarations = 0;
    for (std::string_view line : Split(std::string_view(module).substr(attribute.size()), '\n')) {
      if (line.empty()) continue;  // after the last line end
      Require(line.back() == '\r');
      line.remove_suffix(1);
      Require(line.size() <= exports::kLongestLine);
      Require(std::all_of(line.begin(), line.end(), [](char c) {
        return static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x7F;
      }));
      if (line.ends_with(" _")) {
        logical += line.substr(0, line.size() - 1);
        continue;
      }
      logical += line;
      ++declarations;
      Require(logical.starts_with(opening));
      const std::size_t lib = logical.find(" Lib \"x.dll\" Alias \"");
      Require(lib != std::string::npos);
      const std::string v = logical.substr(opening.size(), lib - opening.size());
      Require(IsLegalName(v, exports::kLongestVbName) && exports::IsVbIdentifier(v));
      for (const char* word : {"lib", "alias", "ptrsafe"}) Require(Folded(v) != word);
      Require(taken.insert(Folded(v)).second);
      const std::size_t aliasAt = lib + std::string_view(" Lib \"x.dll\" Alias \"").size();
      const std::size_t aliasEnd = logical.find("\" (", aliasAt);
      Require(aliasEnd != std::string::npos && logical.ends_with(")"));
      aliases.push_back(logical.substr(aliasAt, aliasEnd - aliasAt));
      logical.clear();
    }
    Require(logical.empty() && declarations <= exports::kDeclarationsPerModule);
  }
  Require(aliases == KeptAliases(table));
}

}  // namespace

// Input: a byte of flags, a byte giving the library path's length, the path, then the DLL's
// bytes or the names to build one of.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2 || size < 2u + data[1]) return 0;
  const std::uint8_t flags = data[0];
  const std::string libraryPath(reinterpret_cast<const char*>(data + 2), data[1]);
  const std::string_view rest(reinterpret_cast<const char*>(data + 2 + data[1]),
                              size - 2 - data[1]);

  std::vector<std::uint8_t> dll(rest.begin(), rest.end());
  if ((flags & kRawImage) == 0) dll = DllOf(rest, (flags & kPe32Plus) != 0);
  CheckModules(dll, (flags & kVb6) != 0);
  std::string text;
  try {
    exports::CheckLibraryPath(libraryPath);
    text = exports::Listing(std::span<const std::uint8_t>(dll), libraryPath,
                            (flags & kVbNamesOnly) != 0)
               .Bytes();
  } catch (const exports::Failure&) {
    return 0;
  }
  const std::vector<std::string> names = ListedNames(text, libraryPath);

  // The module's directory exists, on whichever drive it is.
  const std::string modulePath =
      libraryPath.substr(0, libraryPath.size() - listing::kModuleExtension.size()) +
      std::string(listing::kModuleExtension);
  const std::string moduleName = modulePath.substr(0, modulePath.size() - listing::kModuleNameCut);
  support::FakeDos drives;
  AddEveryDrive(drives);
  const std::string moduleFile = textio::NormaliseFileName(drives, modulePath).fullName;
  support::FakeDos dos;
  AddEveryDrive(dos);
  dos.AddDirectory(moduleFile.substr(0, moduleFile.find_last_of("\\/")));
  dos.AddFile("C:\\TEMP\\TEMP.EXP", text);

  support::FakeVideo video(80, 25, {25, 79});
  support::FakeConsole console;
  runtime::Frame frame(dos, video, console);
  generator::ExportConversion conversion(frame.services());
  Require(frame.Run(conversion) == 0);

  std::string module = "Attribute VB_Name = \"" + moduleName + "\"\r\n";
  for (const std::string& name : names) {
    module += "Declare Sub " + name + " Lib \"" + libraryPath + "\" (ByVal X)\r\n";
  }
  Require(dos.Contents(moduleFile) == module);
  // The console's last words are the names: none holds a space or a line end.
  std::vector<std::string_view> words;
  const std::string output = console.Output();
  for (std::string_view line : Split(output, '\n')) {
    for (std::string_view word : Split(line.substr(0, line.find('\r')), ' ')) {
      if (!word.empty()) words.push_back(word);
    }
  }
  Require(words.size() >= names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    Require(words[words.size() - names.size() + i] == names[i]);
  }
  return 0;
}
