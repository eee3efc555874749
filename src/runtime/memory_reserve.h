// Memory held back for the end of the run. When the host's memory runs out, the reserve is given
// up and the allocation that found none fails with std::bad_alloc: the run then ends through
// its failure report and the closing of its files, which have room again, and no throw fails
// for want of room for its exception (which would abort the process).
#pragma once

namespace kavronel::runtime {

class MemoryReserve {
 public:
  MemoryReserve();
  ~MemoryReserve();
  MemoryReserve(const MemoryReserve&) = delete;
  MemoryReserve& operator=(const MemoryReserve&) = delete;

  // False when not even the reserve could be had; nothing was thrown, for want of room to.
  bool Held() const;
};

}  // namespace kavronel::runtime
