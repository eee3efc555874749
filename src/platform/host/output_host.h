// What the listing file's policy asks of a host: small file calls that decide nothing, so that
// the decisions themselves are made once, in output_file.h, for both hosts. Each host folder gives
// the definitions, beside the files they share the signal handling with (path_files.cpp).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/dos/dos.h"
#include "platform/host/path_files.h"

namespace kavronel::platform {

// What a path names once its links are followed.
struct OutputTarget {
  enum class Presence { kExists, kAbsent, kNoDirectory };
  Presence presence = Presence::kAbsent;
  FileKind kind = FileKind::kRegular;
  FileIdentity identity;
  bool readOnly = false;
  // What a replacement keeps of the file: its permission bits, or its attributes on Windows;
  // for a file that does not exist yet, what a new one gets.
  std::uint32_t kept = 0;
};

class OutputHost {
 public:
  // Follows path's links to the file they name, which need not exist yet (a link to a missing
  // file names that file), and tells what it is. path becomes the file the links name.
  SystemError DescribeOutput(std::string& path, OutputTarget& target);

  // Opens an existing file that is not a regular one for writing, never waiting.
  SystemError OpenStraight(const std::string& path, OwnedHandle& file);

  // Whether an open of a FIFO failed for want of a reader.
  bool MeansNoReader(SystemError error);

  // A new file with a short name in path's directory, taking on kept; it is removed when the run
  // is ended by a signal or a console event until RemoveTemporary or RenameOver, as every other
  // temporary file made so is.
  SystemError CreateTemporaryBeside(const std::string& path, std::uint32_t kept, OwnedHandle& file,
                                    std::string& temporary);

  SystemError WriteOut(const OwnedHandle& file, std::string_view bytes);

  // The file's bytes on the disk, not only in the host's cache.
  SystemError FlushToDisk(const OwnedHandle& file);

  // Closed now, telling whether the close itself failed (a late write error shows there).
  SystemError Close(OwnedHandle& file) { return file.Close(); }

  // The temporary file renamed over path, for good.
  SystemError RenameOver(const std::string& temporary, const std::string& path);

  void RemoveTemporary(const std::string& temporary);
};

}  // namespace kavronel::platform
