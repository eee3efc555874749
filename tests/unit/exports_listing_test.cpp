// The listing kavronel-exports writes and the notes on what it leaves out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exports/listing.h"
#include "support/listing.h"
#include "support/pe_image.h"

namespace kavronel::support {
namespace {

using exports::ExportTable;
using exports::ImageKind;
using exports::Listing;
using exports::NamedExport;

const std::string kHead = ListingHead("C:\\LIBS\\MATHX.DLL");

ExportTable TableOf(std::vector<NamedExport> named, ImageKind kind = ImageKind::kPe32) {
  for (std::size_t i = 0; i < named.size(); ++i) named[i].hint = static_cast<std::uint32_t>(i);
  ExportTable table(std::move(named));
  table.kind = kind;
  table.hasDirectory = true;
  return table;
}

NamedExport Named(std::string_view name, std::uint64_t ordinal = 1, std::uint32_t address = 0xA0) {
  NamedExport entry;
  entry.name = name;
  entry.ordinal = ordinal;
  entry.address = address;
  return entry;
}

NamedExport Forwarded(std::string_view name, std::string_view target) {
  NamedExport entry = Named(name);
  entry.forwarder = target;
  return entry;
}

std::string NoteWith(const Listing& listing, std::string_view part) {
  for (const std::string& note : listing.notes) {
    if (note.find(part) != std::string::npos) return note;
  }
  return "";
}

TEST(ExportListing, WritesTheRowsBetweenTheHeadAndTheEmptyLine) {
  std::vector<NamedExport> named{Named("AddNumbers", 1, 0xA000), Named("DataTable", 300, 0x1BEEF),
                                 Forwarded("Moved", "OTHER.Target"), Forwarded("Lost", "A B")};
  named[0].hint = 0;
  const Listing listing(TableOf(named), "C:\\LIBS\\MATHX.DLL", false);
  EXPECT_EQ(listing.Bytes(), kHead +
                                 "1 0 AddNumbers (A000)\r\n"
                                 "300 1 DataTable (1BEEF)\r\n"
                                 "1 2 Moved (forwarded to OTHER.Target)\r\n"
                                 "1 3 Lost (forwarded)\r\n"
                                 "\r\n");
  EXPECT_TRUE(listing.notes.empty());
}

TEST(ExportListing, HintsStayTheNameTableIndexPastNamesLeftOut) {
  std::vector<std::string> names;
  for (int i = 0; i < 20; ++i) names.push_back(i == 3 ? "" : "N" + std::to_string(i));
  std::vector<NamedExport> named;
  for (const std::string& name : names) named.push_back(Named(name));
  const Listing listing(TableOf(named), "C:\\LIBS\\MATHX.DLL", false);
  EXPECT_NE(listing.Bytes().find("\r\n1 2 N2 (A0)\r\n1 4 N4 (A0)\r\n"), std::string::npos);
  EXPECT_NE(listing.Bytes().find("\r\n1 13 N19 (A0)\r\n\r\n"), std::string::npos);
}

TEST(ExportListing, LeavesOutWhatKavronelCannotCarryAndCountsEachKind) {
  const std::string longName(256, 'L');
  const std::string longest(255, 'M');
  ExportTable table = TableOf({Named("Good"), Named(""), Named("with space"), Named("a,b"),
                               Named("q\"uote"), Named(std::string_view("c\x01tl", 4)),
                               Named("del\x7F"), Named(longName), Named(longest)});
  table.ordinalOnly = {{7}, {9}};
  const Listing listing(table, "C:\\LIBS\\MATHX.DLL", false);
  EXPECT_EQ(listing.Bytes(), kHead + "1 0 Good (A0)\r\n1 8 " + longest + " (A0)\r\n\r\n");
  EXPECT_EQ(NoteWith(listing, "ordinal only"),
            "2 exports by ordinal only left out (no name to declare)");
  EXPECT_EQ(NoteWith(listing, "empty"), "1 empty name left out");
  EXPECT_EQ(NoteWith(listing, "control byte"),
            "5 names with a control byte, space, comma or quotation mark left out: with space, "
            "a,b, q\"uote, ...");
  EXPECT_EQ(NoteWith(listing, "longer"),
            "1 name longer than 255 bytes left out: " + std::string(40, 'L') + "...");
  EXPECT_EQ(listing.notes.size(), 4u);
}

TEST(ExportListing, ShowsControlBytesEscaped) {
  const Listing listing(TableOf({Named(std::string_view("c\x01t\xE9", 4))}), "C:\\LIBS\\MATHX.DLL",
                        false);
  EXPECT_NE(NoteWith(listing, "control byte").find(": c\\x01t\\xE9"), std::string::npos);
}

TEST(ExportListing, KeepsNamesThatNeedAnAliasOrLeavesThemOutWithVbNames) {
  const ExportTable table = TableOf({Named("_start"), Named("Plain_1"), Named("?f@@YAXXZ"),
                                     Named("Foo@8"), Named("Open"), Named("Get$"), Named("a.b")});
  const Listing kept = Listing(table, "C:\\LIBS\\MATHX.DLL", false);
  const std::string keptBytes = kept.Bytes();
  EXPECT_EQ(std::count(keptBytes.begin(), keptBytes.end(), '\n'), 4 + 7 + 1);
  EXPECT_EQ(NoteWith(kept, "Alias"),
            "6 names that are no Visual Basic identifiers kept; in Visual Basic they need an "
            "Alias (--vba7 writes a module with one): _start, ?f@@YAXXZ, Foo@8, ...");

  const Listing vbOnly = Listing(table, "C:\\LIBS\\MATHX.DLL", true);
  EXPECT_EQ(vbOnly.Bytes(), kHead + "1 1 Plain_1 (A0)\r\n\r\n");
  EXPECT_EQ(NoteWith(vbOnly, "Visual Basic identifiers"),
            "6 names that are no Visual Basic identifiers left out (--vb-names): _start, "
            "?f@@YAXXZ, Foo@8, ...");
}

TEST(ExportListing, WarnsOfNamesThatDifferOnlyInCase) {
  const Listing listing(TableOf({Named("Beep"), Named("beep"), Named("Other"), Named("BEEP"),
                                 Named("Xy"), Named("XY")}),
                        "C:\\LIBS\\MATHX.DLL", false);
  EXPECT_EQ(NoteWith(listing, "case"),
            "2 groups of names that differ only in case, which clash in Visual Basic: "
            "Beep/beep/BEEP, Xy/XY");
}

TEST(ExportListing, KeepsTheFirstOfNamesThatDifferOnlyInCaseWithVbNames) {
  const ExportTable table = TableOf({Named("Beep"), Named("beep"), Named("Other"), Named("BEEP"),
                                     Named("Xy"), Named("_x"), Named("XY"), Named("other")});
  const Listing listing(table, "C:\\LIBS\\MATHX.DLL", true);
  EXPECT_EQ(listing.Bytes(), kHead + "1 0 Beep (A0)\r\n1 2 Other (A0)\r\n1 4 Xy (A0)\r\n\r\n");
  EXPECT_EQ(NoteWith(listing, "case"),
            "4 names that differ only in case from ones before them left out (--vb-names), as "
            "Visual Basic cannot tell them apart: beep, BEEP, XY, ...");
  EXPECT_EQ(NoteWith(listing, "clash"), "");
}

// Many groups: the count is all of them, the sample the first three as the names sort, each cut
// where standard error cuts a name.
TEST(ExportListing, CountsEveryGroupThatClashesAndShowsTheFirstThree) {
  const std::string longName(30, 'L');
  std::vector<NamedExport> named;
  for (const char* name : {"Zeta", "ZETA", "alpha", "Mid", "ALPHA", "mid", "Beta", "BETA"}) {
    named.push_back(Named(name));
  }
  named.push_back(Named(longName));
  const std::string lower(30, 'l');
  named.push_back(Named(lower));
  const Listing listing(TableOf(named), "C:\\LIBS\\MATHX.DLL", false);
  EXPECT_EQ(NoteWith(listing, "case"),
            "5 groups of names that differ only in case, which clash in Visual Basic: "
            "alpha/ALPHA, Beta/BETA, " +
                std::string(30, 'L') + "/" + std::string(9, 'l') + "..., ...");
}

// Among many names, where most hashes share their bit with another's, only true twins clash:
// case folds across the eight-byte words names are hashed by, and never touches the bytes next
// to the letters (@ [ ` {) or those past 7Fh.
TEST(ExportListing, FindsOnlyTrueTwinsAmongManyNames) {
  std::vector<std::string> names;
  for (int i = 0; i < 20000; ++i) names.push_back("Name" + std::to_string(i) + "_Of_Many");
  names.insert(names.begin() + 3, {"EightPlus_tail", "Q", "Ab@[", "\xC1\xDA"});
  for (const char* name : {"Ab`{", "\xE1\xFA", "q", "eightplus_TAIL", "name7_of_many"}) {
    names.push_back(name);
  }
  std::vector<NamedExport> named;
  for (const std::string& name : names) named.push_back(Named(name));
  const Listing listing(TableOf(named), "C:\\LIBS\\MATHX.DLL", false);
  EXPECT_EQ(NoteWith(listing, "case"),
            "3 groups of names that differ only in case, which clash in Visual Basic: "
            "EightPlus_tail/eightplus_TAIL, Name7_Of_Many/name7_of_many, Q/q");
}

// Names that share a few spellings, as a table whose names share one string, far more of them
// than the check holds doubts for before it merges them.
TEST(ExportListing, KeepsTheFirstOfManyNamesOnFewSpellingsWithVbNames) {
  std::vector<NamedExport> named;
  for (int i = 0; i < 13334; ++i) {
    for (const char* name : {"Beep", "beep", "Solo"}) named.push_back(Named(name));
  }
  const Listing listing(TableOf(named), "C:\\LIBS\\MATHX.DLL", true);
  EXPECT_EQ(listing.Bytes(), kHead + "1 0 Beep (A0)\r\n1 2 Solo (A0)\r\n\r\n");
  EXPECT_EQ(NoteWith(listing, "case"),
            "40000 names that differ only in case from ones before them left out (--vb-names), "
            "as Visual Basic cannot tell them apart: beep, Beep, beep, ...");
}

TEST(ExportListing, NotesA64BitDllAndAnEmptyExportTable) {
  const Listing wide = Listing(TableOf({Named("F")}, ImageKind::kPe32Plus), "X.DLL", false);
  EXPECT_NE(NoteWith(wide, "64-bit").find("PtrSafe"), std::string::npos);

  ExportTable none;
  const Listing empty = Listing(none, "X.DLL", false);
  EXPECT_EQ(empty.Bytes(), ListingHead("X.DLL") + "\r\n");
  EXPECT_EQ(empty.notes, std::vector<std::string>{
                             "the DLL has no export directory: the listing has no exports"});
  none.hasDirectory = true;
  none.ordinalOnly = {{3}};
  EXPECT_EQ(Listing(none, "X.DLL", false).notes.front(),
            "the DLL exports no names: the listing has no exports");
}

// A name whose address is 0 has no procedure behind it: left out, read from a DLL's bytes or
// from a table, as an ordinal-only export is.
TEST(ExportListing, LeavesOutNamesWhoseAddressIsZero) {
  PeExports exports;
  exports.pe32Plus = false;
  exports.functions = {{0x2000, std::nullopt}, {0, std::nullopt}, {0x2020, std::nullopt}};
  exports.names = {{"Kept", 0}, {"Gap", 1}, {"AlsoGap", 1}, {"Other", 2}};
  const PeImage image = MakePeImage(exports);
  const Listing direct(image.bytes, "C:\\LIBS\\MATHX.DLL", false);
  const Listing table(exports::ReadExportTable(image.bytes), "C:\\LIBS\\MATHX.DLL", false);
  for (const Listing* listing : {&direct, &table}) {
    EXPECT_EQ(listing->Bytes(), kHead + "1 0 Kept (2000)\r\n3 3 Other (2020)\r\n\r\n");
    EXPECT_EQ(listing->notes,
              std::vector<std::string>{"2 names whose export address is 0 left out (no "
                                       "procedure to call): Gap, AlsoGap"});
  }
}

// When every name is left out, for whatever reason, the notes say that nothing is left; a
// program is named so, its exports listed as a DLL's.
TEST(ExportListing, NotesWhenNoNameIsLeftAndWhenTheFileIsAProgram) {
  struct Case {
    std::vector<NamedExport> named;
    bool vbNamesOnly;
    bool leftOver;
  };
  const Case cases[] = {
      {{Named("_x"), Named("Open")}, true, false},
      {{Named("_x"), Named("Open")}, false, true},
      {{Named("Beep"), Named("beep")}, true, true},
      {{Named(""), Named("a b"), Named("Gap", 1, 0)}, false, false},
  };
  for (const Case& c : cases) {
    const Listing listing(TableOf(c.named), "X.DLL", c.vbNamesOnly);
    EXPECT_EQ(NoteWith(listing, "no name is left").empty(), c.leftOver) << c.named[0].name;
    if (!c.leftOver) {
      EXPECT_EQ(listing.Bytes(), ListingHead("X.DLL") + "\r\n");
      EXPECT_EQ(listing.notes.back(), "no name is left to declare: the listing has no exports");
    }
  }

  ExportTable program = TableOf({Named("Run")}, ImageKind::kPe32Plus);
  program.dll = false;
  const Listing listing(program, "X.EXE", false);
  EXPECT_EQ(listing.Bytes(), ListingHead("X.EXE") + "1 0 Run (A0)\r\n\r\n");
  EXPECT_EQ(
      listing.notes,
      (std::vector<std::string>{
          "a program, not a DLL (its file header's DLL flag is clear): its exports are "
          "listed as a DLL's would be",
          "a 64-bit program: 32-bit Visual Basic cannot load it, and 64-bit VBA needs PtrSafe "
          "declarations (--vba7 writes them)"}));
  ExportTable none;
  none.dll = false;
  EXPECT_EQ(Listing(none, "X.EXE", false).notes.back(),
            "the program has no export directory: the listing has no exports");
}

}  // namespace
}  // namespace kavronel::support
