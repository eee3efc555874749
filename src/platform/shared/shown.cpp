#include "platform/shared/shown.h"

#include <cstdint>

#include "platform/shared/hex_digits.h"

namespace kavronel::platform {
namespace {

// One character of the text: its bytes, and its code point when they are valid UTF-8.
struct Character {
  std::size_t length = 1;
  bool valid = false;
  char32_t code = 0;
};

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The character text begins with. A byte that begins no valid sequence (a stray continuation, a
// sequence cut short, an overlong form, a surrogate, a code point past U+10FFFF) is a character
// of its own, invalid.
Character FirstCharacter(std::string_view text) {
  const auto lead = static_cast<unsigned char>(text[0]);
  if (lead < 0x80) return {1, true, lead};
  // A lead byte's length, the bits it gives, and the least code point of that length.
  struct Form {
    unsigned char mask, pattern;
    std::size_t length;
    char32_t least;
  };
  constexpr Form kForms[] = {
      {0xE0, 0xC0, 2, 0x80}, {0xF0, 0xE0, 3, 0x800}, {0xF8, 0xF0, 4, 0x10000}};
  for (const Form& form : kForms) {
    if ((lead & form.mask) != form.pattern) continue;
    if (text.size() < form.length) return {};
    char32_t code = lead & static_cast<unsigned char>(~form.mask);
    for (std::size_t i = 1; i < form.length; ++i) {
      const auto byte = static_cast<unsigned char>(text[i]);
      if (!IsContinuation(byte)) return {};
      code = code << 6 | (byte & 0x3Fu);
    }
    if (code < form.least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return {};
    return {form.length, true, code};
  }
  return {};
}

// Controls, and the characters that reorder or hide text: the zero-width ones and the marks
// (U+200B-U+200F), the embeddings and overrides (U+202A-U+202E), the line and paragraph
// separators, the isolates (U+2066-U+2069) and the byte order mark.
bool IsHidden(char32_t code) {
  return code < 0x20 || (code >= 0x7F && code <= 0x9F) || (code >= 0x200B && code <= 0x200F) ||
         (code >= 0x202A && code <= 0x202E) || code == 0x2028 || code == 0x2029 ||
         (code >= 0x2066 && code <= 0x2069) || code == 0xFEFF;
}

}  // namespace

std::string Shown(std::string_view text, std::size_t longest) {
  std::string shown;
  std::size_t at = 0;
  while (at < text.size()) {
    const Character character = FirstCharacter(text.substr(at));
    if (at + character.length > longest) break;
    const std::string_view bytes = text.substr(at, character.length);
    if (character.valid && !IsHidden(character.code)) {
      shown += bytes;
    } else {
      for (const char byte : bytes) {
        char escape[4] = {'\\', 'x'};
        shown.append(escape, PutHex(escape + 2, static_cast<std::uint8_t>(byte), 2));
      }
    }
    at += character.length;
  }
  if (at < text.size()) shown += "...";
  return shown;
}

}  // namespace kavronel::platform
