#include "runtime/memory_reserve.h"

#include <cstddef>
#include <cstdlib>
#include <new>

namespace kavronel::runtime {
namespace {

// Enough for a report, its exception and the closing of the files, many times over.
constexpr std::size_t kReserveBytes = 64 * 1024;

void* gReserve = nullptr;

void GiveUpReserve() {
  std::free(gReserve);
  gReserve = nullptr;
  // From here on a failed allocation throws at once.
  std::set_new_handler(nullptr);
  throw std::bad_alloc();
}

}  // namespace

MemoryReserve::MemoryReserve() {
  gReserve = std::malloc(kReserveBytes);
  if (gReserve != nullptr) std::set_new_handler(GiveUpReserve);
}

bool MemoryReserve::Held() const { return gReserve != nullptr; }

MemoryReserve::~MemoryReserve() {
  std::set_new_handler(nullptr);
  std::free(gReserve);
  gReserve = nullptr;
}

}  // namespace kavronel::runtime
