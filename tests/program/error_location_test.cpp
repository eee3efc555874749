// Failures met at different points of the conversion: each keeps its message and the position of
// the call site it arose in, whatever the services do inside (the positions are those the
// conversion gave before its services took runs of bytes and texts kept blocks of their own) and
// wherever the call stands in the source.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/listing.h"
#include "support/report.h"
#include "support/run_binary.h"
#include "support/temp_drive.h"

namespace kavronel::support {
namespace {

// Item 2 of about length characters naming C:\OUT\BIGLIB.DLL: the "." components pad the text
// and leave no trace in the file name.
std::string LibraryLine(std::size_t length) {
  std::string line = "Exports from C:\\OUT";
  while (line.size() + 2 + 11 <= length) line += "\\.";
  return line + "\\BIGLIB.DLL";
}

std::string Listing(const std::string& item1, const std::string& item2,
                    const std::vector<std::string>& exports) {
  std::string listing = DosLines({item1, item2, "ordinal hint name", ""});
  for (const std::string& line : exports) listing += line + "\r\n";
  return listing + "\r\n";
}

std::string Export(std::size_t nameLength) {
  return "2 1 " + std::string(nameLength, 'N') + " (2)";
}

TEST(ErrorLocation, EachFailureKeepsItsCallSite) {
  constexpr const char* kIllegal = "Illegal function call";
  constexpr const char* kSpace = "Out of string space";
  constexpr const char* kPastEnd = "Input past end of file";
  constexpr const char* kDiskFull = "Disk full";
  struct Case {
    const char* where;
    std::optional<std::string> listing;  // none: the drive has no Temp directory
    const char* text;
    const char* position;
    std::optional<long> fileSizeLimit = std::nullopt;
  };
  const std::string header = "ordinal hint name";
  // With item 2 of 12,000 characters its four texts hold about 48,000 bytes of the 60,416; an
  // export's texts then meet the end of the space at the read, the append of the name, the trim
  // or the join, by their lengths.
  const std::string big = LibraryLine(12000);
  const Case cases[] = {
      {"item 1 too long to read", Listing(std::string(40000, 'T'), LibraryLine(40), {}), kIllegal,
       "1A8D"},
      {"item 2 too short for the extension", Listing("T", "Exports from X", {}), kIllegal, "1D0E"},
      {"item 2 too short for the module name", Listing("T", "Exports from XYZ", {}), kIllegal,
       "1D8F"},
      {"the module name", Listing("T", LibraryLine(20000), {}), kSpace, "1D8F"},
      {"the module path", Listing("T", LibraryLine(31000), {}), kSpace, "1C0F"},
      {"the library path", Listing("T", LibraryLine(30000), {}), kSpace, "1C8B"},
      {"the attribute line", Listing("T", LibraryLine(14000), {"1 0 A (1)"}), kSpace, "250F"},
      {"reading an export", Listing("T", big, {Export(13000)}), kSpace, "2E0D"},
      {"appending the name", Listing("T", big, {"1 0 A (1)", Export(15000)}), kSpace, "0F2C"},
      {"trimming the name", Listing("T", big, {"1 0 A (1)", Export(10000)}), kSpace, "3012"},
      {"joining the declaration", Listing("T", big, {"1 0 A (1)", Export(6000)}), kSpace, "320F"},
      {"an export too long to read", Listing("T", LibraryLine(40), {"1 0 A (1)", Export(33000)}),
       kIllegal, "2E0D"},
      // What the drive and the listing lack.
      {"the listing's open", std::nullopt, "Path not found", "1A11"},
      {"item 2 missing", DosLines({"T"}), kPastEnd, "1B0D"},
      {"no header", DosLines({"T", LibraryLine(40), "x"}), kPastEnd, "1F8F"},
      {"nothing after the header", DosLines({"T", LibraryLine(40), header}), kPastEnd, "208D"},
      {"the module's directory missing", Listing("T", "Exports from C:\\NONE\\BIGLIB.DLL", {}),
       "Path not found", "2392"},
      // The module's blocks meet a file-size limit: item 2 of 1,200 characters makes the attribute
      // line and the declaration each longer than 1,024 bytes; a small module's one block is
      // written at the close.
      {"writing the attribute line", Listing("T", LibraryLine(1200), {"1 0 A (1)"}), kDiskFull,
       "2590", 1024},
      {"writing a declaration", Listing("T", LibraryLine(1200), {"1 0 A (1)"}), kDiskFull, "3290",
       2048},
      {"closing the module", Listing("T", LibraryLine(40), {"1 0 A (1)"}), kDiskFull, "290F", 0},
  };
  // The program, and the program built from its conversion moved down a few lines.
  const std::vector<std::string> programs[] = {{}, {KAVRONEL_SHIFTED_BINARY}};
  for (const std::vector<std::string>& command : programs) {
    SCOPED_TRACE(command.empty() ? "kavronel" : command[0]);
    for (const Case& c : cases) {
      TempDrive drive('C');
      if (c.listing) drive.Put(kListingPath, *c.listing);
      drive.Put("OUT/keep", "");
      // To a pipe, which the file-size limit does not reach.
      RunOptions options{drive.Root(), {}, c.fileSizeLimit, OutputTo::kPipe};
      options.command = command;
      const RunResult result = RunKavronel(options);
      EXPECT_EQ(result.exitStatus, 255) << c.where;
      const std::vector<Report> reports = ReportsIn(result.output);
      ASSERT_EQ(reports.size(), 1u) << c.where << ": " << result.output.substr(0, 200);
      EXPECT_EQ(reports[0].text, c.text) << c.where;
      EXPECT_EQ(reports[0].position, c.position) << c.where;
    }
  }
}

}  // namespace
}  // namespace kavronel::support
