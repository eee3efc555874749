#include "platform/posix/host_path.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <memory>

#include "platform/dos_component.h"

namespace kavronel::platform {
namespace {

bool IsWellFormed(const std::string& component) {
  if (component.find_first_of("*?") != std::string::npos) return false;
  const std::optional<std::string> form = DosFormOf(component);
  return form.has_value() && *form == component;
}

std::string Joined(const std::string& directory, const std::string& entry) {
  return directory + "/" + entry;
}

}  // namespace

std::optional<DosPath> SplitFullName(std::string_view fullName) {
  if (fullName.size() < 4 || fullName[1] != ':' || !IsDosSeparator(fullName[2])) {
    return std::nullopt;
  }
  const char letter = fullName[0];
  DosPath path;
  if (letter >= 'A' && letter <= 'Z') {
    path.drive = static_cast<std::uint8_t>(letter - 'A' + 1);
  } else if (letter >= 'a' && letter <= 'z') {
    path.drive = static_cast<std::uint8_t>(letter - 'a' + 1);
  } else {
    return std::nullopt;
  }
  std::string component;
  for (std::size_t at = 3; at <= fullName.size(); ++at) {
    if (at < fullName.size() && !IsDosSeparator(fullName[at])) {
      component += fullName[at];
      continue;
    }
    // "." and ".." fail here too: their DOS form is none.
    if (!IsWellFormed(component)) return std::nullopt;
    path.components.push_back(std::move(component));
    component.clear();
  }
  return path;
}

EntryMatch FindEntry(const std::string& directory, const std::string& component) {
  // The byte-for-byte equal name wins outright, so look for it before reading the directory.
  const std::string exact = Joined(directory, component);
  struct stat status {};
  if (lstat(exact.c_str(), &status) == 0) return {0, component};
  if (errno != ENOENT) return {errno, std::nullopt};

  std::unique_ptr<DIR, int (*)(DIR*)> stream(opendir(directory.c_str()), closedir);
  if (!stream) return {errno, std::nullopt};
  EntryMatch match;
  errno = 0;
  while (const dirent* entry = readdir(stream.get())) {
    const std::string name = entry->d_name;
    if ((!match.name || name < *match.name) && DosFormOf(name) == component) match.name = name;
    errno = 0;
  }
  match.error = errno;
  return match;
}

HostLocation Locate(const std::string& driveDirectory, const DosPath& path) {
  HostLocation location{0, driveDirectory, std::nullopt};
  for (std::size_t index = 0; index < path.components.size(); ++index) {
    const EntryMatch match = FindEntry(location.directory, path.components[index]);
    if (match.error != 0) return {match.error, location.directory, std::nullopt};
    const bool last = index + 1 == path.components.size();
    if (!match.name) {
      if (!last) location.error = ENOENT;
      return location;
    }
    const std::string host = Joined(location.directory, *match.name);
    if (last) {
      location.entry = host;
    } else {
      location.directory = host;
    }
  }
  return location;
}

}  // namespace kavronel::platform
