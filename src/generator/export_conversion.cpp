#include "generator/export_conversion.h"

#include "generator/export_item.h"
#include "platform/shared/listing_format.h"

namespace kavronel::generator {
namespace {

using textio::Channel;
using textio::Separator;
namespace listing = platform::listing;

constexpr int kListing = 1;
constexpr int kModule = 2;
constexpr std::string_view kQuote = "\"";
// The module extension overwrites the module path from its last character less this many on, so
// that it covers exactly the last three.
constexpr auto kExtensionFromEnd = static_cast<long>(listing::kModuleExtension.size()) - 1;
constexpr auto kModuleNameCut = static_cast<long>(listing::kModuleNameCut);

// Counts the words of the item and gathers the third one, with the run of spaces before it; the
// cells carry over from the item scanned before. The word is one run of the item, appended in one
// call.
void ScanExportItem(Services& s, ConversionVariables& v) {
  const std::string_view item = v.lineText.View();
  if (!item.empty()) {
    const std::string_view name =
        CountWords(item, v.currentChar.Byte(), v.fieldCount, listing::kNameWord);
    v.previousChar.Store(item.size() > 1 ? item.substr(item.size() - 2, 1) : v.currentChar.View());
    v.currentChar.Store(item.substr(item.size() - 1));
    if (v.fieldCount >= listing::kNameWord) s.Append(v.collectedText, name, kCallSites.appendName);
  }
}

}  // namespace

ExportConversion::ExportConversion(const runtime::ConversionServices& services)
    : services_(services), variables_(services.space) {}

void ExportConversion::ClearVariables() { variables_ = ConversionVariables(services_.Space()); }

// The paragraph at which the conversion code lies in memory for this run.
std::uint16_t ExportConversion::CodeBase() const {
  // The shift gives units of 16 bytes and the cast keeps the low 16 bits: 0x12345678 becomes
  // 0x4567.
  const auto address = reinterpret_cast<std::uintptr_t>(&ScanExportItem);
  return static_cast<std::uint16_t>(address >> 4);
}

void ExportConversion::Enter() {
  Services& s = services_;
  ConversionVariables& v = variables_;

  s.ClearScreen(kCallSites.clearScreen);
  s.OpenForInput(listing::kListingPath, kListing, kCallSites.openListing);
  s.ReadItem(kListing, v.scratch, kCallSites.readItem1);
  s.ReadItem(kListing, v.lineText, kCallSites.readItem2);

  s.AssignFrom(v.modulePath, v.lineText, listing::kLibraryPathColumn, kCallSites.modulePath);
  s.Assign(v.libraryPath, v.modulePath, kCallSites.libraryPath);
  s.Overwrite(v.modulePath, static_cast<long>(v.modulePath.Length()) - kExtensionFromEnd,
              listing::kModuleExtension, kCallSites.moduleExtension);
  s.AssignLeft(v.moduleName, v.modulePath,
               static_cast<long>(v.modulePath.Length()) - kModuleNameCut, kCallSites.moduleName);

  do {
    s.ReadItem(kListing, v.scratch, kCallSites.readToHeader);
  } while (!s.Contains(v.scratch, listing::kHeaderWord, kCallSites.findHeader));
  s.ReadItem(kListing, v.scratch, kCallSites.readAfterHeader);

  s.PrintItem(Channel::Console(), v.modulePath.View(), Separator::kJoined,
              kCallSites.showModulePath);
  s.PrintItem(Channel::Console(), " = ", Separator::kJoined, kCallSites.showEquals);
  s.PrintItem(Channel::Console(), v.moduleName.View(), Separator::kEndOfLine,
              kCallSites.showModuleName);

  s.OpenForOutput(v.modulePath.View(), kModule, kCallSites.openModule);
  {
    const textio::JoinedText attribute = s.Join(
        {"Attribute VB_Name = ", kQuote, v.moduleName.View(), kQuote}, kCallSites.joinAttribute);
    s.PrintItem(Channel::File(kModule), attribute, Separator::kEndOfLine,
                kCallSites.writeAttribute);
  }

  do {
    ExportPass();
  } while (!v.lineText.Empty());

  s.CloseFiles({kListing, kModule}, kCallSites.closeFiles);
  s.EndProgram(kCallSites.endProgram);
}

void ExportConversion::ExportPass() {
  Services& s = services_;
  ConversionVariables& v = variables_;

  v.fieldCount = 1;
  // ScanExportItem appends, so without this each name would follow the ones before it.
  v.collectedText.Clear();
  s.ReadItem(kListing, v.lineText, kCallSites.readExport);
  if (v.lineText.Empty()) return;

  ScanExportItem(s, v);
  s.AssignTrimmed(v.lineText, v.collectedText, kCallSites.trimName);

  {
    const textio::JoinedText declaration =
        s.Join({"Declare Sub ", v.lineText.View(), " Lib ", kQuote, v.libraryPath.View(), kQuote},
               kCallSites.joinDeclaration);
    // kJoined keeps the line open for the parameter list printed next.
    s.PrintItem(Channel::File(kModule), declaration, Separator::kJoined,
                kCallSites.writeDeclaration);
  }
  s.PrintItem(Channel::File(kModule), " (ByVal X)", Separator::kEndOfLine, kCallSites.writeByVal);
  s.PrintItem(Channel::Console(), v.lineText.View(), Separator::kNextZone, kCallSites.showName);
}

}  // namespace kavronel::generator
