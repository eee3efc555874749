#include "platform/shown.h"

#include "platform/hex_digits.h"

namespace kavronel::platform {

std::string Shown(std::string_view bytes, std::size_t longest) {
  std::string shown;
  for (const char character : bytes.substr(0, longest)) {
    const auto byte = static_cast<unsigned char>(character);
    if (byte >= 0x20 && byte < 0x7F) {
      shown += character;
    } else {
      shown += {'\\', 'x', kHexDigits[byte >> 4], kHexDigits[byte & 0xF]};
    }
  }
  if (bytes.size() > longest) shown += "...";
  return shown;
}

}  // namespace kavronel::platform
