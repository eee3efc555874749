#include "exports/shown.h"

#include "exports/upper_hex.h"

namespace kavronel::exports {

std::string Shown(std::string_view bytes, std::size_t longest) {
  std::string shown;
  for (char character : bytes.substr(0, longest)) {
    const auto byte = static_cast<unsigned char>(character);
    if (byte >= 0x20 && byte < 0x7F) {
      shown += character;
    } else {
      shown += "\\x" + std::string(byte < 0x10 ? "0" : "") + UpperHex(byte);
    }
  }
  if (bytes.size() > longest) shown += "...";
  return shown;
}

}  // namespace kavronel::exports
