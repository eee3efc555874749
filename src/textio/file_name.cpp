// Turning a name as the program writes it into the full name that the file table and DOS use.
#include <algorithm>
#include <array>
#include <cstdint>

#include "platform/dos/dos_component.h"
#include "textio/file_errors.h"
#include "textio/run_time_error.h"
#include "textio/text_files.h"

namespace kavronel::textio {
namespace {

using platform::DosComponent;
using platform::NameRule;

// A device that a name's "XXXX:" prefix stands for, in any name.
struct DevicePrefix {
  std::string_view name;
  std::optional<DeviceKind> kind;  // none: a device this system cannot open
  std::uint16_t error;
};

constexpr std::array<DevicePrefix, 9> kDevicePrefixes{{
    {"KYBD", DeviceKind::kKeyboard, 0},
    {"SCRN", DeviceKind::kScreen, 0},
    {"CONS", DeviceKind::kConsole, 0},
    {"COM1", std::nullopt, kDeviceUnavailable},
    {"COM2", std::nullopt, kDeviceUnavailable},
    {"LPT1", std::nullopt, kDeviceUnavailable},
    {"LPT2", std::nullopt, kDeviceUnavailable},
    {"LPT3", std::nullopt, kDeviceUnavailable},
    {"PIPE", std::nullopt, kFeatureRemoved},
}};

std::optional<NormalisedName> DeviceOfPrefix(std::string_view name) {
  if (name.size() < 5 || name[4] != ':') return std::nullopt;
  std::string prefix;
  for (char character : name.substr(0, 4)) prefix += platform::RaisedDosCharacter(character);
  for (const DevicePrefix& device : kDevicePrefixes) {
    if (device.name != prefix) continue;
    if (!device.kind) RaiseError(device.error);
    return NormalisedName{prefix + ":", *device.kind};
  }
  return std::nullopt;
}

void Check(platform::DriveContext& drives, platform::DosAnswer answer) {
  if (!answer.ok()) RaiseError(DriveQueryErrorNumber(answer), drives.TakeHostSaw());
}

// The full name grows a character at a time. A component is appended when it ends; a "."
// component goes away again, and a ".." takes the directory before it along.
class FullName final {
 public:
  FullName(std::string start, NameFaults* faults) : text_(std::move(start)), faults_(faults) {}

  void Add(char character) {
    if (platform::IsDosSeparator(character)) {
      // A dot component goes together with its separator.
      if (EndComponent()) text_ += character;
    } else if (component_.Add(character) == DosComponent::Outcome::kBadName) {
      Breaks(component_.BrokenRule(), character);
      componentBroken_ = true;
    }
    if (text_.size() + component_.Text().size() > kMaxFullNameLength) Breaks(NameRule::kLength);
  }

  std::string Finish() {
    if (component_.HasWildcard()) Breaks(NameRule::kWildcard);
    EndComponent();
    if (faults_ != nullptr && !faults_->rules.empty()) RaiseError(kBadFileName);
    return std::move(text_);
  }

 private:
  static constexpr std::size_t kRootLength = 3;  // "C:\"

  // Raises 64, or with faults to note, notes the rule and lets the name be read on.
  void Breaks(NameRule rule, char character = '\0') {
    if (faults_ == nullptr) RaiseError(kBadFileName);
    if (std::find(faults_->rules.begin(), faults_->rules.end(), rule) == faults_->rules.end()) {
      faults_->rules.push_back(rule);
    }
    if (rule == NameRule::kCharacter && faults_->characters.find(character) == std::string::npos) {
      faults_->characters += character;
    }
  }

  // text_ ends in the separator before the component. Tells whether the component stays.
  bool EndComponent() {
    // What is left of a broken ".x" is no dot component.
    const bool dotDot = component_.IsDotDot() && !componentBroken_;
    const bool stays = !dotDot && (!component_.IsDot() || componentBroken_);
    if (dotDot) {
      if (text_.size() == kRootLength) {
        Breaks(NameRule::kAboveRoot);
      } else {
        text_.resize(text_.find_last_of("\\/", text_.size() - 2) + 1);
      }
    } else if (stays) {
      text_ += component_.Text();
    }
    component_ = DosComponent();
    componentBroken_ = false;
    return stays;
  }

  std::string text_;
  DosComponent component_;
  bool componentBroken_ = false;  // only read on past a fault when faults are noted
  NameFaults* faults_;
};

}  // namespace

NormalisedName NormaliseFileName(platform::DriveContext& drives, std::string_view name,
                                 NameFaults* faults) {
  if (name.empty()) RaiseError(kBadFileNameOrNumber);
  if (auto device = DeviceOfPrefix(name)) return *device;

  char letter;
  if (name.size() >= 2 && name[1] == ':') {
    letter = platform::RaisedDosCharacter(name[0]);
    name.remove_prefix(2);
  } else {
    letter = static_cast<char>('A' + drives.CurrentDrive());
  }
  int drive = static_cast<unsigned char>(letter) - '@';
  if (drive <= 0) RaiseError(kDeviceUnavailable);
  Check(drives, drives.FreeSpace(static_cast<std::uint8_t>(drive)));

  std::string start{letter, ':'};
  if (name.empty() || !platform::IsDosSeparator(name.front())) {
    std::string directory;
    Check(drives, drives.CurrentDirectory(static_cast<std::uint8_t>(drive), directory));
    start += '\\' + directory;
    if (start.back() != '\\') start += '\\';
  }
  FullName fullName(std::move(start), faults);
  for (char character : name) fullName.Add(character);
  return NormalisedName{fullName.Finish(), DeviceKind::kDiskFile};
}

}  // namespace kavronel::textio
