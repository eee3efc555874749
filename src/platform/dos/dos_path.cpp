#include "platform/dos/dos_path.h"

#include "platform/dos/dos_component.h"

namespace kavronel::platform {
namespace {

bool IsWellFormed(const std::string& component) {
  if (component.find_first_of("*?") != std::string::npos) return false;
  const std::optional<std::string> form = DosFormOf(component);
  return form.has_value() && *form == component;
}

std::string Raised(std::string_view name) {
  std::string raised(name);
  for (char& character : raised) character = RaisedDosCharacter(character);
  return raised;
}

}  // namespace

NamedDevice DeviceNamedBy(std::string_view lastComponent) {
  // The base name is the device's: the component ends there or goes on with its extension.
  const auto names = [lastComponent](std::string_view device) {
    return lastComponent.starts_with(device) &&
           (lastComponent.size() == device.size() || lastComponent[device.size()] == '.');
  };
  return names("NUL")   ? NamedDevice::kNull
         : names("CON") ? NamedDevice::kConsole
                        : NamedDevice::kNone;
}

std::optional<DosPath> SplitFullName(std::string_view fullName) {
  if (fullName.size() < 4 || fullName[1] != ':' || !IsDosSeparator(fullName[2])) {
    return std::nullopt;
  }
  const char letter = fullName[0];
  DosPath path;
  if (letter >= 'A' && letter <= 'Z') {
    path.drive = static_cast<std::uint8_t>(letter - 'A' + 1);
  } else if (letter >= 'a' && letter <= 'z') {
    path.drive = static_cast<std::uint8_t>(letter - 'a' + 1);
  } else {
    return std::nullopt;
  }
  std::string component;
  for (std::size_t at = 3; at <= fullName.size(); ++at) {
    if (at < fullName.size() && !IsDosSeparator(fullName[at])) {
      component += fullName[at];
      continue;
    }
    // "." and ".." fail here too: their DOS form is none.
    if (!IsWellFormed(component)) return std::nullopt;
    path.components.push_back(std::move(component));
    component.clear();
  }
  return path;
}

void EntryChoice::Consider(std::string_view hostName) {
  if (settled_) return;
  if (hostName == component_) {
    chosen_ = std::string(hostName);
    settled_ = true;
    return;
  }
  const bool names = ownName_ ? Raised(hostName) == component_ : DosFormOf(hostName) == component_;
  if ((!chosen_ || hostName < *chosen_) && names) {
    chosen_ = std::string(hostName);
  }
}

}  // namespace kavronel::platform
