// Writes an export listing of N procedures to standard output, the same bytes for the same N
// and seed on every host: the names come from a fixed word list and a small generator of its
// own, never from the C++ library's distributions, whose output differs between libraries.
//
// Usage: make_listing N [SEED]
#include <array>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/shared/listing_format.h"

namespace {

// splitmix64: tiny, fast and fully specified, so the listing depends on the seed alone.
class Sequence {
 public:
  explicit Sequence(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  std::size_t Below(std::size_t bound) { return static_cast<std::size_t>(Next() % bound); }

 private:
  std::uint64_t state_;
};

constexpr std::array<std::string_view, 12> kPrefixes = {"",   "",    "",    "",    "Rtl", "Nt",
                                                        "Zw", "Ldr", "Csr", "Dbg", "Etw", "Wmi"};
constexpr std::array<std::string_view, 16> kVerbs = {
    "Get",    "Set",  "Create", "Open", "Close", "Query",    "Enum",  "Add",
    "Remove", "Find", "Load",   "Free", "Init",  "Register", "Write", "Read"};
constexpr std::array<std::string_view, 24> kNouns = {
    "Window", "Text",    "File",     "Handle", "Key",      "Value",     "Process", "Thread",
    "Module", "Section", "Critical", "Event",  "Mutex",    "Semaphore", "Device",  "Driver",
    "Buffer", "Heap",    "Atom",     "Class",  "Resource", "Library",   "Timer",   "Object"};
constexpr std::array<std::string_view, 8> kTails = {"", "", "", "A", "W", "Ex", "ExA", "ExW"};

// A name like GetWindowText, RtlInitCriticalSectionEx or Open2: mostly 6 to 30 characters,
// a good share of them longer than one 14-column print zone.
std::string MakeName(Sequence& sequence) {
  std::string name;
  name += kPrefixes[sequence.Below(kPrefixes.size())];
  name += kVerbs[sequence.Below(kVerbs.size())];
  const std::size_t nouns = sequence.Below(4);
  for (std::size_t i = 0; i < nouns; ++i) name += kNouns[sequence.Below(kNouns.size())];
  if (sequence.Below(8) == 0) name += std::to_string(sequence.Below(100));
  name += kTails[sequence.Below(kTails.size())];
  return name;
}

void Put(std::vector<char>& out, std::string_view text) {
  out.insert(out.end(), text.begin(), text.end());
}

void PutLine(std::vector<char>& out, std::string_view text) {
  Put(out, text);
  Put(out, "\r\n");
}

// The number in upper-case digits, right-aligned in a column as wide as `width` and filled
// with `fill`, as a dump tool lays out its columns.
void PutNumber(std::vector<char>& out, std::uint64_t value, int base, std::size_t width,
               char fill = ' ') {
  char digits[24];
  auto [end, error] = std::to_chars(digits, digits + sizeof digits, value, base);
  (void)error;
  std::string_view text(digits, static_cast<std::size_t>(end - digits));
  out.insert(out.end(), width > text.size() ? width - text.size() : 0, fill);
  for (char c : text) out.push_back(c >= 'a' ? static_cast<char>(c - 'a' + 'A') : c);
}

std::size_t Digits(std::uint64_t value, int base) {
  std::size_t count = 1;
  while (value >= static_cast<std::uint64_t>(base)) {
    value /= static_cast<std::uint64_t>(base);
    ++count;
  }
  return count;
}

bool ParseCount(const char* text, std::uint64_t& value) {
  const char* end = text + std::strlen(text);
  auto [stop, error] = std::from_chars(text, end, value);
  return error == std::errc() && stop == end;
}

}  // namespace

int main(int argc, char** argv) {
  std::uint64_t exports = 0;
  std::uint64_t seed = 1;
  if (argc < 2 || argc > 3 || !ParseCount(argv[1], exports) ||
      (argc == 3 && !ParseCount(argv[2], seed))) {
    std::fputs("usage: make_listing N [SEED]\n", stderr);
    return 2;
  }
  Sequence sequence(seed);
  std::vector<char> out;
  out.reserve(1 << 20);
  PutLine(out, "Dump of file BIGLIB.DLL");
  PutLine(out, std::string(kavronel::platform::listing::kHeadWords) + "C:\\OUT\\BIGLIB.DLL");
  PutLine(out, kavronel::platform::listing::kColumnHeader);
  PutLine(out, "");

  // Ordinals start at 1 with an occasional gap; hints count the exports in hex, as in a real
  // export table; the address grows by an uneven step.
  const std::size_t ordinal_width = Digits(exports + exports / 16 + 1, 10);
  const std::size_t hint_width = Digits(exports == 0 ? 0 : exports - 1, 16);
  std::uint64_t ordinal = 0;
  std::uint64_t address = 0x1000;
  for (std::uint64_t hint = 0; hint < exports; ++hint) {
    ordinal += sequence.Below(16) == 0 ? 2 : 1;
    address += 16 * (1 + sequence.Below(64));
    Put(out, "  ");
    PutNumber(out, ordinal, 10, ordinal_width);
    Put(out, " ");
    PutNumber(out, hint, 16, hint_width);
    Put(out, " ");
    Put(out, MakeName(sequence));
    Put(out, " (");
    PutNumber(out, address, 16, 8, '0');
    PutLine(out, ")");
    if (out.size() >= (1 << 20) - 256) {
      if (std::fwrite(out.data(), 1, out.size(), stdout) != out.size()) return 1;
      out.clear();
    }
  }
  PutLine(out, "");
  if (std::fwrite(out.data(), 1, out.size(), stdout) != out.size()) return 1;
  return std::fflush(stdout) == 0 ? 0 : 1;
}
