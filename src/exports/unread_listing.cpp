#include "exports/unread_listing.h"

#include <algorithm>
#include <string_view>

#include "platform/dos/dos.h"
#include "platform/dos/dos_component.h"
#include "platform/dos/dos_files.h"
#include "platform/host/host_files.h"
#include "platform/host/path_files.h"
#include "platform/shared/listing_format.h"
#include "platform/shared/shown.h"
#include "textio/run_time_error.h"
#include "textio/text_files.h"

namespace kavronel::exports {
namespace {

namespace listing = platform::listing;
using platform::ShownWhole;

// The last component as typed, after either separator: a POSIX name holding '\' is no file that
// kavronel's DOS names could reach either.
bool NamedAsListing(std::string_view output) {
  const std::size_t separator = output.find_last_of("\\/");
  const std::string_view last =
      separator == std::string_view::npos ? output : output.substr(separator + 1);
  return std::equal(last.begin(), last.end(), listing::kListingName.begin(),
                    listing::kListingName.end(), [](char typed, char name) {
                      return platform::RaisedDosCharacter(typed) ==
                             platform::RaisedDosCharacter(name);
                    });
}

std::string NoteStart(const std::string& output) {
  return ShownWhole(output) + ": not the listing kavronel reads from here: ";
}

std::string NoListing(const std::string& output, const std::string& why) {
  return NoteStart(output) + "it finds no file " + ShownWhole(listing::kListingPath) +
         (why.empty() ? "" : " (" + why + ")");
}

}  // namespace

std::optional<std::string> UnreadListingNote(const std::string& output) {
  if (!NamedAsListing(output)) return std::nullopt;
  platform::InputFile written;
  if (written.Open(output) != 0) return std::nullopt;  // gone already: nothing to compare

  // kavronel's own way to its listing: its file-name rules and DOS file service on this host.
  platform::HostFiles files;
  platform::DosFiles dos(files);
  std::string fullName;
  try {
    fullName = textio::NormaliseFileName(dos, listing::kListingPath).fullName;
  } catch (const textio::RunTimeError& error) {
    return NoListing(output, error.hostSaw);
  }
  const platform::DosAnswer opened = dos.Open(fullName, platform::DosAccess::kReadOnly);
  if (!opened.ok()) return NoListing(output, dos.TakeHostSaw());
  platform::FileIdentity identity;
  const bool known = dos.Identify(opened.value, identity).ok();
  dos.Close(opened.value);
  // Where the host cannot tell, the two may well be one file: no note rather than a wrong one.
  if (!known || identity == written.identity()) return std::nullopt;
  const std::optional<std::string> entry = dos.ShownEntryOf(fullName);
  return NoteStart(output) + "its " + ShownWhole(listing::kListingPath) + " is " +
         entry.value_or("another file");
}

}  // namespace kavronel::exports
