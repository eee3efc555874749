// Where in the conversion code a service is called from, as the 16-bit position that failure
// reports name.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>

namespace kavronel::generator {

// Every service takes one as its last argument; only CallSites below makes them, so each
// position is written once, beside the name of its site.
class CallSite final {
 public:
  constexpr std::uint16_t Position() const { return position_; }

 private:
  friend struct CallSites;
  explicit consteval CallSite(std::uint16_t position) : position_(position) {}

  std::uint16_t position_;
};

// Each call site of the conversion with its position, in the order the conversion makes them.
// The positions are the addresses users have always seen (taken once from each call's line and
// column, the line above seven bits of column), so they stay whatever the code around a call
// becomes; a new site takes a value that no site has. Only CallSite members: the check below
// reads the struct as its positions one after another.
struct CallSites {
  CallSite clearScreen{0x1990};
  CallSite openListing{0x1A11};
  CallSite readItem1{0x1A8D};
  CallSite readItem2{0x1B0D};
  CallSite modulePath{0x1C0F};
  CallSite libraryPath{0x1C8B};
  CallSite moduleExtension{0x1D0E};
  CallSite moduleName{0x1D8F};
  CallSite readToHeader{0x1F8F};
  CallSite findHeader{0x2017};
  CallSite readAfterHeader{0x208D};
  CallSite showModulePath{0x218E};
  CallSite showEquals{0x220E};
  CallSite showModuleName{0x228E};
  CallSite openModule{0x2392};
  CallSite joinAttribute{0x250F};
  CallSite writeAttribute{0x2590};
  CallSite readExport{0x2E0D};
  CallSite appendName{0x0F2C};
  CallSite trimName{0x3012};
  CallSite joinDeclaration{0x320F};
  CallSite writeDeclaration{0x3290};
  CallSite writeByVal{0x338E};
  CallSite showName{0x340E};
  CallSite closeFiles{0x290F};
  CallSite endProgram{0x298F};
};

inline constexpr CallSites kCallSites{};

consteval bool PositionsDistinct(const CallSites& sites) {
  auto positions =
      std::bit_cast<std::array<std::uint16_t, sizeof(CallSites) / sizeof(CallSite)>>(sites);
  std::ranges::sort(positions);
  return std::ranges::adjacent_find(positions) == positions.end();
}
static_assert(PositionsDistinct(kCallSites), "two call sites share a position");

}  // namespace kavronel::generator
