#include "exports/library_path.h"

#include <algorithm>
#include <vector>

#include "exports/failure.h"
#include "exports/vb_identifier.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_component.h"
#include "platform/dos/dos_path.h"
#include "platform/dos/drive_map.h"
#include "platform/host/program_arguments.h"
#include "platform/shared/listing_format.h"
#include "platform/shared/shown.h"
#include "textio/run_time_error.h"
#include "textio/text_files.h"

namespace kavronel::exports {
namespace {

using platform::DosAnswer;
using platform::NameRule;
using platform::ShownWhole;

// The drives as the name rules see them where kavronel runs: the current drive and directories
// of the shared drive map, and every letter a drive, as kavronel may well run where the drive
// variables differ from here.
class ConversionDrives final : public platform::DriveContext {
 public:
  std::uint8_t CurrentDrive() override { return drives_.CurrentDrive(); }
  DosAnswer FreeSpace(std::uint8_t drive) override {
    return platform::IsDriveNumber(drive) ? DosAnswer::Ok()
                                          : DosAnswer::Failed(platform::kDosInvalidDrive);
  }
  DosAnswer CurrentDirectory(std::uint8_t drive, std::string& directory) override {
    directory = drives_.CurrentDirectory(drive);
    return DosAnswer::Ok();
  }

 private:
  platform::DriveHost host_;
  platform::DriveMap<platform::DriveHost> drives_{host_};
};

bool NamesDevice(std::string_view fullName) {
  const std::size_t separator = fullName.find_last_of("\\/");
  const std::string_view last =
      separator == std::string_view::npos ? fullName : fullName.substr(separator + 1);
  return platform::DeviceNamedBy(last) != platform::NamedDevice::kNone;
}

const char* RuleWords(NameRule rule) {
  switch (rule) {
    case NameRule::kLeadingDot:
      return "has a part that begins with a dot";
    case NameRule::kSecondDot:
      return "has a second dot in one part";
    case NameRule::kLongBase:
      return "has more than eight characters before a dot";
    case NameRule::kWildcard:
      return "has a wildcard (* or ?) in its file name";
    case NameRule::kAboveRoot:
      return "goes above the root with ..";
    case NameRule::kLength:
      return "is longer than a full DOS name can be (129 characters)";
    case NameRule::kCharacter:
      break;
  }
  return "";
}

// The rules a name breaks, as words that follow "it"; the characters come last, as they end in
// a clause of their own.
std::string FaultWords(const textio::NameFaults& faults) {
  std::vector<std::string> parts;
  for (const NameRule rule : faults.rules) {
    if (rule != NameRule::kCharacter) parts.emplace_back(RuleWords(rule));
  }
  if (!faults.characters.empty()) {
    std::string shown;
    for (const char character : faults.characters) {
      shown += (shown.empty() ? "'" : ", '") + ShownWhole({&character, 1}) + "'";
    }
    parts.push_back("holds " + shown +
                    (faults.characters.size() == 1 ? ", a character" : ", characters") +
                    " no DOS name can hold");
  }
  std::string words;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i != 0) words += i + 1 == parts.size() ? " and " : ", ";
    words += parts[i];
  }
  return words;
}

void CheckModulePath(const std::string& modulePath) {
  ConversionDrives drives;
  textio::NameFaults faults;
  try {
    const textio::NormalisedName name = textio::NormaliseFileName(drives, modulePath, &faults);
    if (name.device == textio::DeviceKind::kDiskFile && !NamesDevice(name.fullName)) {
      return;
    }
  } catch (const textio::RunTimeError& error) {
    // Past the length check the name rules raise 64 for a bad name, else 68 or 80 for a drive
    // that cannot be or a device named by its "XXXX:" prefix.
    if (error.number == textio::kBadFileName) throw Failure("it " + FaultWords(faults));
  }
  throw Failure("its module path " + ShownWhole(platform::ArgumentTextOf(modulePath)) +
                " names a device or an invalid drive");
}

// The devices Windows finds by these names in any directory and with any extension.
bool IsWindowsDevice(std::string_view base) {
  constexpr std::size_t kNumbered = 4;
  for (const std::string_view device : {"CON", "NUL", "AUX", "PRN"}) {
    if (base == device) return true;
  }
  return base.size() == kNumbered && (base.starts_with("COM") || base.starts_with("LPT")) &&
         base[3] >= '0' && base[3] <= '9';
}

bool IsReadyCharacter(char character) {
  return (character >= 'A' && character <= 'Z') || (character >= '0' && character <= '9') ||
         character == '_';
}

}  // namespace

std::string_view FileNameOf(std::string_view file) {
  std::string_view name = file.substr(file.find_last_of("\\/") + 1);
  // A Windows name such as "c:mathx.dll" keeps its file name only.
  if (name.size() >= 2 && name[1] == ':') name.remove_prefix(2);
  return name;
}

std::string DefaultLibraryPath(std::string_view dllFile) {
  std::string path(FileNameOf(dllFile));
  std::transform(path.begin(), path.end(), path.begin(), platform::RaisedDosCharacter);
  return path;
}

std::string ReadyLibraryPath(std::string_view dllFile) {
  constexpr std::size_t kBaseLength = 8;
  constexpr std::size_t kExtensionLength = 3;
  const std::string name = DefaultLibraryPath(dllFile);
  const std::size_t dot = name.rfind('.');
  std::string base;
  for (const char character : std::string_view(name).substr(0, dot)) {
    if (IsReadyCharacter(character) && base.size() < kBaseLength) base += character;
  }
  std::string extension = "DLL";
  if (dot != std::string::npos && name.size() - dot - 1 == kExtensionLength &&
      std::all_of(name.begin() + static_cast<long>(dot) + 1, name.end(), IsReadyCharacter)) {
    extension = name.substr(dot + 1);
  }
  // The module name, the base, must be a Visual Basic identifier; made of ready characters
  // alone, it is one when it begins with a letter and is no reserved word. (Asking
  // IsVbIdentifier here would make it a second caller, and the listing's classifier, which
  // calls it for every name, would no longer have it inlined.)
  const bool identifier =
      !base.empty() && base.front() >= 'A' && base.front() <= 'Z' && !IsVbReservedWord(base);
  if (IsWindowsDevice(base) || !identifier) return "LIBRARY.DLL";
  return base + "." + extension;
}

void CheckLibraryPath(std::string_view path) {
  namespace listing = platform::listing;
  // A module name of one character.
  constexpr std::size_t kShortest = listing::kModuleNameCut + 1;
  // The module extension takes the place of the library's own.
  constexpr std::size_t kExtensionLength = listing::kModuleExtension.size();
  if (path.empty()) throw Failure("it is empty");
  if (listing::IsLeadingBlank(path.front())) {
    throw Failure("it begins with a blank, which would begin the module name too");
  }
  if (path.back() == listing::kSpace) {
    throw Failure("it ends in a space, which the listing reader drops");
  }
  if (std::any_of(path.begin(), path.end(),
                  [](char c) { return static_cast<unsigned char>(c) < 0x20; })) {
    throw Failure("it holds a control byte");
  }
  if (path.find(listing::kItemEnd) != std::string_view::npos) {
    throw Failure("it holds a comma, which ends an item of the listing");
  }
  if (path.find(listing::kQuotationMark) != std::string_view::npos) {
    throw Failure("it holds a quotation mark");
  }
  if (path.size() < kShortest) {
    throw Failure("it is shorter than " + std::to_string(kShortest) + " characters");
  }
  const std::string_view last = path.substr(path.find_last_of("\\/") + 1);
  const std::size_t dot = last.rfind('.');
  if (dot == std::string_view::npos || last.size() - dot - 1 != kExtensionLength) {
    throw Failure("it has no extension of exactly three characters");
  }
  // The name rules let a directory be empty or hold a wildcard, but DOS finds no path through
  // such a directory: kavronel could not write the module.
  std::string_view directories = path.substr(0, path.size() - last.size());
  if (directories.size() >= 2 && directories[1] == ':') directories.remove_prefix(2);
  if (!directories.empty() && platform::IsDosSeparator(directories.front())) {
    directories.remove_prefix(1);  // the root
  }
  if (directories.find_first_of("*?") != std::string_view::npos) {
    throw Failure("it has a wildcard (* or ?) in a directory, through which DOS finds no path");
  }
  for (std::size_t i = 0; i < directories.size(); ++i) {
    if (platform::IsDosSeparator(directories[i]) &&
        (i == 0 || platform::IsDosSeparator(directories[i - 1]))) {
      throw Failure(
          "it has an empty directory (two separators in a row), through which DOS "
          "finds no path");
    }
  }
  CheckModulePath(std::string(path.substr(0, path.size() - kExtensionLength)) +
                  std::string(listing::kModuleExtension));
}

}  // namespace kavronel::exports
