// One component of a DOS path in its 8.3 form, built a character at a time. The file-name
// normalisation builds every component of a name with it, and the host file layer puts host
// directory entries through it to find the entry a DOS component names.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kavronel::platform {

// '\' and '/' both separate the components of a DOS path.
inline bool IsDosSeparator(char character) { return character == '\\' || character == '/'; }

// DOS names are case-blind by raising a-z; no other character changes.
inline char RaisedDosCharacter(char character) {
  return character >= 'a' && character <= 'z' ? static_cast<char>(character - 'a' + 'A')
                                              : character;
}

// The rules of a DOS name, each one a name can break; a refusal names the one broken.
enum class NameRule {
  kCharacter,   // none below 20h, nor any of "+,:;<=>[]|
  kLeadingDot,  // a component that begins with a dot is "." or ".."
  kSecondDot,   // one '.' in a component
  kLongBase,    // at most eight characters before a '.' (a ninth begins the extension)
  kWildcard,    // no '*' or '?' in the last component
  kAboveRoot,   // no ".." at the root
  kLength,      // at most 129 characters in the full name
};

class DosComponent final {
 public:
  enum class Outcome {
    kTaken,    // the character (and any '.' put in before it) was appended
    kDropped,  // an extension character past the third, dropped without error
    kBadName,  // the character breaks a rule: the name is bad (error 64)
  };

  // Adds one character that is not a separator; a-z are raised to A-Z. A bad character leaves
  // the component as it was.
  Outcome Add(char character);
  // The rule that the last kBadName broke.
  NameRule BrokenRule() const { return broken_; }

  const std::string& Text() const { return text_; }
  bool IsDot() const { return text_ == "."; }
  bool IsDotDot() const { return text_ == ".."; }
  bool HasWildcard() const { return wildcard_; }

 private:
  static constexpr std::size_t kBaseLength = 8;
  static constexpr std::size_t kExtensionLength = 3;

  Outcome Breaks(NameRule rule) {
    broken_ = rule;
    return Outcome::kBadName;
  }

  std::string text_;
  bool wildcard_ = false;
  bool inExtension_ = false;
  bool cutBase_ = false;  // the extension began at the ninth character, not at a '.'
  std::size_t extensionLength_ = 0;
  NameRule broken_ = NameRule::kCharacter;
};

// The DOS component that a host directory entry stands for, or none when the host name breaks
// the component rules, is "." or "..", or holds a '\'.
std::optional<std::string> DosFormOf(std::string_view hostName);

}  // namespace kavronel::platform
