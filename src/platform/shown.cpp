#include "platform/shown.h"

namespace kavronel::platform {

std::string Shown(std::string_view bytes, std::size_t longest) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string shown;
  for (const char character : bytes.substr(0, longest)) {
    const auto byte = static_cast<unsigned char>(character);
    if (byte >= 0x20 && byte < 0x7F) {
      shown += character;
    } else {
      shown += {'\\', 'x', kDigits[byte >> 4], kDigits[byte & 0xF]};
    }
  }
  if (bytes.size() > longest) shown += "...";
  return shown;
}

}  // namespace kavronel::platform
