/*
 * Walks a DOS path down from its drive's directory, looking up each component among the host
 * entries of the directory reached so far. With exact matches, A and B.TXT under /d give directory
 * /d/A and entry /d/A/B.TXT.
 */
#include "platform/posix/host_path.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <memory>

namespace kavronel::platform {
namespace {

std::string Joined(const std::string& directory, const std::string& entry) {
  return directory + "/" + entry;
}

}  // namespace

EntryMatch FindEntry(const std::string& directory, const std::string& component, bool ownName) {
  // The byte-for-byte equal name wins outright, so look for it before reading the directory.
  const std::string exact = Joined(directory, component);
  struct stat status {};
  // lstat does not follow links, so a dangling link still counts as a match.
  if (lstat(exact.c_str(), &status) == 0) return {0, component};
  if (errno != ENOENT) return {errno, std::nullopt};

  std::unique_ptr<DIR, int (*)(DIR*)> stream(opendir(directory.c_str()), closedir);
  if (!stream) return {errno, std::nullopt};
  EntryChoice choice(component, ownName);
  // readdir returns null both at the end and on failure, and only errno tells them apart: it must
  // be zero before each call.
  errno = 0;
  while (const dirent* entry = readdir(stream.get())) {
    choice.Consider(entry->d_name);
    errno = 0;
  }
  return {errno, choice.Chosen()};
}

HostLocation Locate(const std::string& driveDirectory, const DosPath& path, bool forOutput) {
  HostLocation location{0, driveDirectory, std::nullopt};
  for (std::size_t index = 0; index < path.components.size(); ++index) {
    const bool last = index + 1 == path.components.size();
    const EntryMatch match =
        FindEntry(location.directory, path.components[index], last && forOutput);
    if (match.error != 0) return {match.error, location.directory, std::nullopt};
    if (!match.name) {
      // A missing last component leaves error 0 and entry empty, with directory still naming where
      // it was looked for.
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
