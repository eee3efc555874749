#include "platform/dos/dos_component.h"

namespace kavronel::platform {
namespace {

bool IsForbidden(unsigned char character) {
  if (character < 0x20) return true;
  for (char forbidden : std::string_view("\"+,:;<=>[]|")) {
    if (character == static_cast<unsigned char>(forbidden)) return true;
  }
  return false;
}

}  // namespace

DosComponent::Outcome DosComponent::Add(char character) {
  character = RaisedDosCharacter(character);
  if (IsForbidden(static_cast<unsigned char>(character))) return Breaks(NameRule::kCharacter);
  if (character == '*' || character == '?') wildcard_ = true;

  // A component that starts with a dot can only be "." or "..".
  if (!text_.empty() && text_.front() == '.') {
    if (character != '.' || text_.size() == 2) return Breaks(NameRule::kLeadingDot);
    text_ += character;
    return Outcome::kTaken;
  }
  if (character == '.') {
    if (inExtension_) return Breaks(cutBase_ ? NameRule::kLongBase : NameRule::kSecondDot);
    inExtension_ = !text_.empty();
    text_ += character;
    return Outcome::kTaken;
  }
  if (!inExtension_) {
    if (text_.size() < kBaseLength) {
      text_ += character;
      return Outcome::kTaken;
    }
    // The ninth character of a base name starts the extension.
    text_ += '.';
    inExtension_ = true;
    cutBase_ = true;
  }
  if (extensionLength_ == kExtensionLength) return Outcome::kDropped;
  ++extensionLength_;
  text_ += character;
  return Outcome::kTaken;
}

std::optional<std::string> DosFormOf(std::string_view hostName) {
  if (hostName.empty()) return std::nullopt;
  DosComponent component;
  for (char character : hostName) {
    if (IsDosSeparator(character)) return std::nullopt;
    if (component.Add(character) == DosComponent::Outcome::kBadName) return std::nullopt;
  }
  if (component.IsDot() || component.IsDotDot()) return std::nullopt;
  return component.Text();
}

}  // namespace kavronel::platform
