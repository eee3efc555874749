// NormaliseFileName over any name: it either raises one of its errors or gives a full name that
// keeps every rule, and that normalises to itself again; noting its faults changes neither.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "support/fake_dos.h"
#include "textio/run_time_error.h"
#include "textio/text_files.h"

using namespace kavronel;

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

bool IsSeparator(char character) { return character == '\\' || character == '/'; }

// Each component of a disk name is "" (two separators in a row), or 8.3 upper case without a
// forbidden character, "." or "..".
void RequireComponents(std::string_view path) {
  while (!path.empty()) {
    std::size_t end = 0;
    while (end < path.size() && !IsSeparator(path[end])) ++end;
    std::string_view component = path.substr(0, end);
    Require(component != "." && component != "..");
    std::size_t dot = component.find('.');
    std::string_view base = component.substr(0, dot);
    Require(base.size() <= 8);
    if (dot != std::string_view::npos) {
      std::string_view extension = component.substr(dot + 1);
      Require(extension.size() <= 3 && extension.find('.') == std::string_view::npos);
    }
    for (char character : component) {
      auto byte = static_cast<unsigned char>(character);
      Require(byte >= 0x20 && !(byte >= 'a' && byte <= 'z'));
      Require(std::string_view("\"+,:;<=>[]|").find(character) == std::string_view::npos);
    }
    path.remove_prefix(end == path.size() ? end : end + 1);
  }
}

bool IsNameError(std::uint16_t number) {
  return number == textio::kBadFileNameOrNumber || number == textio::kBadFileName ||
         number == textio::kDeviceUnavailable || number == textio::kFeatureRemoved;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view name(reinterpret_cast<const char*>(data), size);
  support::FakeDos dos;
  dos.memory().AddDrive(4);
  dos.memory().SetCurrentDirectory(4, "WORK\\SUB");

  // Noting the faults changes no outcome, and they are noted exactly when the name is bad.
  textio::NameFaults faults;
  std::optional<std::uint16_t> notedError;
  std::string noted;
  try {
    noted = textio::NormaliseFileName(dos, name, &faults).fullName;
  } catch (const textio::RunTimeError& error) {
    notedError = error.number;
  }
  Require((notedError == textio::kBadFileName) == !faults.rules.empty());

  textio::NormalisedName normalised;
  try {
    normalised = textio::NormaliseFileName(dos, name);
  } catch (const textio::RunTimeError& error) {
    Require(IsNameError(error.number) && notedError == error.number);
    return 0;
  }
  Require(!notedError && noted == normalised.fullName);
  const std::string& full = normalised.fullName;
  Require(full.size() <= textio::kMaxFullNameLength);
  if (normalised.device != textio::DeviceKind::kDiskFile) {
    Require(full.size() == 5 && full[4] == ':');
    return 0;
  }
  Require(full.size() >= 3 && (full[0] == 'C' || full[0] == 'D') && full[1] == ':' &&
          IsSeparator(full[2]));
  RequireComponents(std::string_view(full).substr(3));
  // A full name is its own normal form.
  textio::NormalisedName again = textio::NormaliseFileName(dos, full);
  Require(again.fullName == full && again.device == textio::DeviceKind::kDiskFile);
  return 0;
}
