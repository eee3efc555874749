#include "exports/library_path.h"

#include <algorithm>

#include "exports/failure.h"
#include "platform/dos.h"
#include "platform/dos_component.h"
#include "platform/dos_path.h"
#include "platform/shown.h"
#include "textio/run_time_error.h"
#include "textio/text_files.h"

namespace kavronel::exports {
namespace {

using platform::DosAnswer;
using platform::ShownWhole;

// The drives as the name rules see them when kavronel runs: drive C: current, every drive letter
// a drive, every current directory the root.
class KavronelDrives final : public platform::DriveContext {
 public:
  std::uint8_t CurrentDrive() override { return 2; }
  DosAnswer FreeSpace(std::uint8_t drive) override {
    constexpr std::uint8_t kDriveZ = 26;
    return drive >= 1 && drive <= kDriveZ ? DosAnswer::Ok()
                                          : DosAnswer::Failed(platform::kDosInvalidDrive);
  }
  DosAnswer CurrentDirectory(std::uint8_t, std::string& directory) override {
    directory.clear();
    return DosAnswer::Ok();
  }
};

bool IsBlank(char character) { return character == ' ' || character == '\t'; }

bool NamesDevice(std::string_view fullName) {
  const std::string_view last = fullName.substr(fullName.find_last_of("\\/") + 1);
  return platform::DeviceNamedBy(last) != platform::NamedDevice::kNone;
}

void CheckModulePath(const std::string& modulePath) {
  KavronelDrives drives;
  try {
    const textio::NormalisedName name = textio::NormaliseFileName(drives, modulePath);
    if (name.device == textio::DeviceKind::kDiskFile && !NamesDevice(name.fullName)) {
      return;
    }
  } catch (const textio::RunTimeError& error) {
    // Past the length check the name rules raise 64 for a bad name, else 68 or 80 for a drive
    // that cannot be or a device named by its "XXXX:" prefix.
    if (error.number == textio::kBadFileName) {
      throw Failure("its module path " + ShownWhole(modulePath) + " is no valid DOS file name");
    }
  }
  throw Failure("its module path " + ShownWhole(modulePath) +
                " names a device or an invalid drive");
}

}  // namespace

std::string DefaultLibraryPath(std::string_view dllFile) {
  std::string_view name = dllFile.substr(dllFile.find_last_of("\\/") + 1);
  // A Windows name such as "c:mathx.dll" keeps its file name only.
  if (name.size() >= 2 && name[1] == ':') name.remove_prefix(2);
  std::string path(name);
  std::transform(path.begin(), path.end(), path.begin(), platform::RaisedDosCharacter);
  return path;
}

void CheckLibraryPath(std::string_view path) {
  constexpr std::size_t kShortest = 5;  // a one-character module name and its extension
  constexpr std::size_t kExtensionLength = 3;
  if (path.empty()) throw Failure("it is empty");
  if (IsBlank(path.front()))
    throw Failure("it begins with a blank, which the listing reader drops");
  if (path.back() == ' ') throw Failure("it ends in a space, which the listing reader drops");
  if (std::any_of(path.begin(), path.end(),
                  [](char c) { return static_cast<unsigned char>(c) < 0x20; })) {
    throw Failure("it holds a control byte");
  }
  if (path.find(',') != std::string_view::npos) {
    throw Failure("it holds a comma, which ends an item of the listing");
  }
  if (path.find('"') != std::string_view::npos) throw Failure("it holds a quotation mark");
  if (path.size() < kShortest) throw Failure("it is shorter than 5 characters");
  const std::string_view last = path.substr(path.find_last_of("\\/") + 1);
  const std::size_t dot = last.rfind('.');
  if (dot == std::string_view::npos || last.size() - dot - 1 != kExtensionLength) {
    throw Failure("it has no extension of exactly three characters");
  }
  CheckModulePath(std::string(path.substr(0, path.size() - kExtensionLength)) + "BAS");
}

}  // namespace kavronel::exports
