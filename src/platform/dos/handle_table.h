#pragma once

#include <cstdint>
#include <limits>
#include <map>
#include <optional>

namespace kavronel::platform {

// A host's open files by DOS handle. A new file takes the lowest free number from 5 on, as DOS
// gives them out (0 to 4 are the standard devices).
template <typename File>
class HandleTable final {
 public:
  // The number the next file gets, or none when every number is taken.
  std::optional<std::uint16_t> FreeHandle() const {
    std::uint16_t handle = kFirstHandle;
    for (const auto& entry : files_) {
      if (entry.first != handle) break;
      if (handle == std::numeric_limits<std::uint16_t>::max()) return std::nullopt;
      ++handle;
    }
    return handle;
  }

  void Put(std::uint16_t handle, const File& file) { files_[handle] = file; }

  File* Find(std::uint16_t handle) {
    const auto found = files_.find(handle);
    return found == files_.end() ? nullptr : &found->second;
  }

  void Erase(std::uint16_t handle) { files_.erase(handle); }

  auto begin() const { return files_.begin(); }
  auto end() const { return files_.end(); }

 private:
  static constexpr std::uint16_t kFirstHandle = 5;

  std::map<std::uint16_t, File> files_;
};

}  // namespace kavronel::platform
