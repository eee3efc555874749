// Whether kavronel, run from here, reads the listing just written: a listing file named as
// kavronel's own is still not the one it reads when drive C: is elsewhere.
#pragma once

#include <optional>
#include <string>

namespace kavronel::exports {

// The note for a listing written to output (-o as typed), when its last component is kavronel's
// listing name in any case and kavronel, with the same environment and current directory, would
// open another file by that name, or none at all. None for any other output, and when kavronel
// reads just that file.
std::optional<std::string> UnreadListingNote(const std::string& output);

}  // namespace kavronel::exports
