// The built program on a temporary drive, standard output redirected to a file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/listing.h"
#include "support/program_test.h"
#include "support/report.h"
#include "support/run_binary.h"
#include "support/temp_drive.h"

namespace kavronel {
namespace {

using namespace support;

const std::string kAttributeLine = Module({});
const std::string kReportLine(kModuleLine);

class EndToEnd : public ProgramTest {
 protected:
  RunResult Run(std::optional<long> fileSizeLimit = std::nullopt) {
    RunOptions options = Options();
    options.fileSizeLimit = fileSizeLimit;
    return RunKavronel(options);
  }
};

TEST_F(EndToEnd, CompleteRunWritesTheModuleAndShowsTheNames) {
  drive_.Put(kListingPath, Listing({"1    0   AddNumbers  (A000)", "2    1   MulNumbers  (A010)"}));
  const RunResult result = Run();
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.output, kReportLine + "AddNumbers    MulNumbers    ");
  EXPECT_EQ(drive_.Get(kModulePath),
            kAttributeLine + Declaration("AddNumbers") + Declaration("MulNumbers"));
}

// A module already there is replaced whole, whether longer than the new one, empty or of its
// length: the open for output cuts it, sparing only a cut that would change nothing.
TEST_F(EndToEnd, AnOldModuleIsReplacedWhateverItsLength) {
  drive_.Put(kListingPath, Listing({"1 0 AddNumbers (A000)"}));
  const std::string module = kAttributeLine + Declaration("AddNumbers");
  for (const std::string& old : {std::string(module.size() * 3, 'x'), std::string(), module}) {
    drive_.Put(kModulePath, old);
    ASSERT_EQ(Run().exitStatus, 0);
    EXPECT_EQ(drive_.Get(kModulePath), module) << old.size() << " bytes before";
  }
}

TEST_F(EndToEnd, ListingWithoutItsEndItemKeepsTheModuleAndFails) {
  drive_.Put(kListingPath,
             Listing({"1    0   AddNumbers  (A000)", "2    1   MulNumbers  (A010)"}, false));
  const RunResult result = Run();
  EXPECT_EQ(result.exitStatus, 255);
  EXPECT_EQ(drive_.Get(kModulePath),
            kAttributeLine + Declaration("AddNumbers") + Declaration("MulNumbers"));
  ASSERT_TRUE(result.output.starts_with(kReportLine + "AddNumbers    MulNumbers    \r\n"));
  const std::vector<Report> reports = ReportsIn(result.output);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].text, "Input past end of file");
  EXPECT_TRUE(result.output.ends_with(reports[0].position + "\r\n"));
}

// A failure before the module is opened: the report alone, and no module.
struct EarlyFailure {
  const char* name;
  std::optional<std::string> listing;  // none: no Temp directory at all
  bool listingDirectory;
  const char* text;
};

void PrintTo(const EarlyFailure& failure, std::ostream* out) { *out << failure.name; }

class EarlyFailures : public EndToEnd, public ::testing::WithParamInterface<EarlyFailure> {};

TEST_P(EarlyFailures, ReportOnlyAndNoModule) {
  const EarlyFailure& failure = GetParam();
  if (failure.listingDirectory) std::filesystem::create_directories(drive_.PathOf("Temp"));
  if (failure.listing) drive_.Put(kListingPath, *failure.listing);
  const RunResult result = Run();
  EXPECT_EQ(result.exitStatus, 255);
  const std::vector<Report> reports = ReportsIn(result.output);
  ASSERT_EQ(reports.size(), 1u) << result.output;
  EXPECT_EQ(reports[0].text, failure.text);
  EXPECT_EQ(result.output, "\r\n" + std::string(failure.text) + " in module KAVRONEL at address " +
                               reports[0].codeBase + ":" + reports[0].position + "\r\n");
  EXPECT_EQ(drive_.Get(kModulePath), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EarlyFailures,
    ::testing::Values(EarlyFailure{"MissingListing", std::nullopt, true, "File not found"},
                      EarlyFailure{"MissingDirectory", std::nullopt, false, "Path not found"},
                      EarlyFailure{"EmptyListing", "", true, "Input past end of file"},
                      EarlyFailure{"NoHeader",
                                   DosLines({"x", "Exports from C:\\LIBS\\MATHX.DLL", "HINT"}),
                                   true, "Input past end of file"},
                      EarlyFailure{"Item2Of15", DosLines({"x", "Exports from AB", "hint", "", ""}),
                                   true, "Illegal function call"},
                      EarlyFailure{"Item2Short", DosLines({"x", "Exports", "hint", "", ""}), true,
                                   "Illegal function call"},
                      EarlyFailure{"Item2Of16", DosLines({"x", "Exports from ABC", "hint", "", ""}),
                                   true, "Illegal function call"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(EndToEnd, Item2Of17GivesAnEmptyModuleName) {
  drive_.Put(kListingPath, DosLines({"x", "Exports from F.XY", "hint", "", "1 0 Only", ""}));
  const RunResult result = Run();
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.output, "FBAS = \r\nOnly          ");
  EXPECT_EQ(drive_.Get("FBAS"),
            "Attribute VB_Name = \"\"\r\nDeclare Sub Only Lib \"F.XY\" (ByVal X)\r\n");
}

// How the export items of a listing become declarations: the module's declaration names and
// what the console shows after the report line.
struct ExportCase {
  const char* name;
  std::string listing;
  std::vector<std::string> declared;
  std::string shown;
};

void PrintTo(const ExportCase& c, std::ostream* out) { *out << c.name; }

class Exports : public EndToEnd, public ::testing::WithParamInterface<ExportCase> {};

TEST_P(Exports, DeclareTheThirdWord) {
  const ExportCase& c = GetParam();
  drive_.Put(kListingPath, c.listing);
  const RunResult result = Run();
  EXPECT_EQ(result.exitStatus, 0) << result.output;
  std::string module = kAttributeLine;
  for (const std::string& name : c.declared) module += Declaration(name);
  EXPECT_EQ(drive_.Get(kModulePath), module);
  EXPECT_EQ(result.output, kReportLine + c.shown);
}

const std::string kZone = std::string(14, ' ');

INSTANTIATE_TEST_SUITE_P(
    Cases, Exports,
    ::testing::Values(
        // "HINT" does not end the search, "hints" does; the item after it is skipped unread.
        ExportCase{"HeaderSearchIsExact",
                   DosLines({"Library", "Exports from C:\\LIBS\\MATHX.DLL", "ordinal HINT name",
                             "1 0 Early", "hints", "1 0 Skipped", "2 1 First", ""}),
                   {"First"},
                   "First" + std::string(9, ' ')},
        // A comma in item 2 ends the path; the rest of the line is item 3 and holds "hint".
        ExportCase{"CommaInItem2",
                   DosLines({"Library", "Exports from C:\\LIBS\\MATHX.DLL,ordinal hint name", "",
                             "1 0 Name", ""}),
                   {"Name"},
                   "Name" + std::string(10, ' ')},
        ExportCase{"RunsOfSpacesCountOnce",
                   Listing({"7     6     Name", "one two three   four", "  x  y  z  "}),
                   {"Name", "three", "z"},
                   "Name" + std::string(10, ' ') + "three" + std::string(9, ' ') + "z" +
                       std::string(13, ' ')},
        // Tabs are no word boundary: one word, an empty name, and the list ends there.
        ExportCase{"TabsEndTheList",
                   Listing({"1 0 Before", "1\t0\tName", "2 1 NeverRead"}),
                   {"Before", ""},
                   "Before" + std::string(8, ' ') + kZone},
        ExportCase{"FewWordsEndTheList", Listing({"Summary text", "1 0 NeverRead"}), {""}, kZone},
        ExportCase{"CommaSplitsAnExportLine",
                   Listing({"3 2 First,4 3 Second"}),
                   {"First", "Second"},
                   "First" + std::string(9, ' ') + "Second" + std::string(8, ' ')},
        // A quoted item keeps its opening spaces. They count as a boundary unless the item
        // scanned before ended in a space; before the first export the carried cell is NUL.
        ExportCase{"QuotedItemsCarryTheLastCharacter",
                   Listing({"\"  1 0 Name\"", "\"a b c \"", "\"  1 0 Name\""}),
                   {"0", "c", "Name"},
                   "0" + std::string(13, ' ') + "c" + std::string(13, ' ') + "Name" +
                       std::string(10, ' ')}),
    [](const auto& test) { return std::string(test.param.name); });

// The listing ends early, and the module's last block then finds the disk full at the close:
// two reports, both at the call that failed first.
TEST_F(EndToEnd, FailureWhileClosingGivesASecondReportAtTheSameLocation) {
  drive_.Put(kListingPath, Listing(ExportLines(5), false));
  const RunResult result = Run(300);
  EXPECT_EQ(result.exitStatus, 255);
  EXPECT_EQ(drive_.Get(kModulePath), ModuleOfExports(5).substr(0, 300));
  const std::vector<Report> reports = ReportsIn(result.output);
  ASSERT_EQ(reports.size(), 2u) << result.output;
  EXPECT_EQ(reports[0].text, "Input past end of file");
  EXPECT_EQ(reports[1].text, "Disk full");
  EXPECT_EQ(reports[0].codeBase, reports[1].codeBase);
  EXPECT_EQ(reports[0].position, reports[1].position);
  EXPECT_TRUE(result.output.ends_with(reports[1].position + "\r\n"));
}

TEST_F(EndToEnd, SameCallSiteGivesTheSamePositionInEveryRun) {
  std::filesystem::create_directories(drive_.PathOf("Temp"));
  const Report first = ReportsIn(Run().output).at(0);
  const Report second = ReportsIn(Run().output).at(0);
  EXPECT_EQ(first.text, "File not found");
  EXPECT_EQ(first.position, second.position);
}

TEST_F(EndToEnd, DifferentCallSitesGiveDifferentPositions) {
  const std::vector<std::string> listings = {
      DosLines({"x", "Exports from AB", "hint", "", ""}),           // the overwrite
      DosLines({"x", "Exports from ABC", "hint", "", ""}),          // the cut of the name
      DosLines({"x"}),                                              // item 2
      DosLines({"x", "Exports from C:\\LIBS\\MATHX.DLL", "hint"}),  // the item after the header
      Listing({"1 0 Name"}, false),                                 // an export item
  };
  std::vector<std::string> positions = {ReportsIn(Run().output).at(0).position};  // the open
  for (const std::string& listing : listings) {
    drive_.Put(kListingPath, listing);
    positions.push_back(ReportsIn(Run().output).at(0).position);
  }
  for (std::size_t i = 0; i < positions.size(); ++i) {
    for (std::size_t j = i + 1; j < positions.size(); ++j) {
      EXPECT_NE(positions[i], positions[j]) << "call sites " << i << " and " << j;
    }
  }
}

TEST_F(EndToEnd, No87IsEchoedFromItsFirstNonBlank) {
  drive_.Put(kListingPath, Listing({"1 0 Name"}));
  for (const auto& [value, echo] : std::vector<std::pair<std::string, std::string>>{
           {"   no coprocessor ", "no coprocessor \r\n"}, {"    ", ""}}) {
    const RunResult result = RunKavronel({drive_.Root(), {{"NO87", value}}, std::nullopt});
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.output, echo + kReportLine + "Name" + std::string(10, ' '));
  }
  // Echoed into a pipe that nobody reads, it is lost like all the output, and the run goes on.
  RunOptions closed{drive_.Root(), {{"NO87", "x"}}, std::nullopt};
  closed.output = OutputTo::kClosedPipe;
  const RunResult result = RunKavronel(closed);
  EXPECT_EQ(result.signal, 0);
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(drive_.Get(kModulePath), kAttributeLine + Declaration("Name"));
}

}  // namespace
}  // namespace kavronel
