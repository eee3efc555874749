// A full DOS name taken apart, and the rule by which one of its components names an entry of a
// host directory. Every host resolves names with these; only the reading of directories is its
// own.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kavronel::platform {

// "C:\TEMP\TEMP.EXP" taken apart: drive 3 (1 = A:) and the components TEMP and TEMP.EXP.
struct DosPath {
  std::uint8_t drive = 0;
  std::vector<std::string> components;  // at least one; the last names the file
};

// None unless the name is a drive, a colon and an absolute path whose components are each
// already in their 8.3 form, none empty, ".", "..", or holding a wildcard.
std::optional<DosPath> SplitFullName(std::string_view fullName);

// The devices a last component names in any directory, whatever its extension: NUL and CON.
enum class NamedDevice { kNone, kNull, kConsole };
NamedDevice DeviceNamedBy(std::string_view lastComponent);

// The host entry that a DOS component names, chosen among a directory's entries as they are
// read: an entry whose own DOS form is the component; the byte-for-byte equal one wins, else the
// first in byte order. With ownName (a file about to be written), only an entry whose name
// raised to upper case already is the component counts: no file is written through its 8.3 cut.
class EntryChoice final {
 public:
  explicit EntryChoice(std::string_view component, bool ownName = false)
      : component_(component), ownName_(ownName) {}

  const std::string& component() const { return component_; }
  void Consider(std::string_view hostName);
  // The byte-for-byte equal entry was seen: no later entry can win.
  bool Settled() const { return settled_; }
  const std::optional<std::string>& Chosen() const { return chosen_; }

 private:
  std::string component_;
  bool ownName_;
  std::optional<std::string> chosen_;
  bool settled_ = false;
};

}  // namespace kavronel::platform
