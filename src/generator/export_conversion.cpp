#include "generator/export_conversion.h"

#include <cstdint>

namespace kavronel::generator {
namespace {

using textio::Channel;
using textio::Separator;

constexpr std::string_view kListingPath = "c:\\Temp\\Temp.EXP";
constexpr int kListing = 1;
constexpr int kModule = 2;
constexpr std::size_t kPathStart = 14;  // item 2 names the library from its 14th character on
constexpr std::string_view kModuleExtension = "BAS";
constexpr long kExtensionCut = 4;  // the module name is the module path less ".BAS"
constexpr std::string_view kHeaderWord = "hint";
constexpr long kNameWord = 3;
constexpr std::string_view kQuote = "\"";

// Counts the words of the item and gathers the third one, with the run of spaces before it.
// A space ends a word only after a character that is not a space; the cells carry over from
// the item scanned before.
void ScanExportItem(Services& s, ConversionVariables& v) {
  const std::size_t length = v.lineText.Length();
  for (std::size_t p = 1; p <= length; ++p) {
    v.previousChar.Store(v.currentChar.View());
    v.currentChar.Store(v.lineText.View().substr(p - 1, 1));
    if (v.currentChar.Byte() == ' ' && v.previousChar.Byte() != ' ') ++v.fieldCount;
    if (v.fieldCount == kNameWord) s.Append(v.collectedText, v.currentChar.View());
  }
}

}  // namespace

ExportConversion::ExportConversion(const runtime::ConversionServices& services)
    : services_(services), variables_(services.space) {}

void ExportConversion::ClearVariables() { variables_ = ConversionVariables(services_.Space()); }

// The paragraph at which the conversion code lies in memory for this run.
std::uint16_t ExportConversion::CodeBase() const {
  const auto address = reinterpret_cast<std::uintptr_t>(&ScanExportItem);
  return static_cast<std::uint16_t>(address >> 4);
}

void ExportConversion::Enter() {
  Services& s = services_;
  ConversionVariables& v = variables_;

  s.ClearScreen();
  s.OpenForInput(kListingPath, kListing);
  s.ReadItem(kListing, v.scratch);
  s.ReadItem(kListing, v.lineText);

  s.AssignFrom(v.modulePath, v.lineText, kPathStart);
  s.Assign(v.libraryPath, v.modulePath);
  s.Overwrite(v.modulePath, static_cast<long>(v.modulePath.Length()) - 2, kModuleExtension);
  s.AssignLeft(v.moduleName, v.modulePath,
               static_cast<long>(v.modulePath.Length()) - kExtensionCut);

  do {
    s.ReadItem(kListing, v.scratch);
  } while (!s.Contains(v.scratch, kHeaderWord));
  s.ReadItem(kListing, v.scratch);

  s.PrintItem(Channel::Console(), v.modulePath.View(), Separator::kJoined);
  s.PrintItem(Channel::Console(), " = ", Separator::kJoined);
  s.PrintItem(Channel::Console(), v.moduleName.View(), Separator::kEndOfLine);

  s.OpenForOutput(v.modulePath.View(), kModule);
  {
    const textio::Text attribute =
        s.Join({"Attribute VB_Name = ", kQuote, v.moduleName.View(), kQuote});
    s.PrintItem(Channel::File(kModule), attribute.View(), Separator::kEndOfLine);
  }

  do {
    ExportPass();
  } while (!v.lineText.Empty());

  s.CloseFiles({kListing, kModule});
  s.EndProgram();
}

void ExportConversion::ExportPass() {
  Services& s = services_;
  ConversionVariables& v = variables_;

  v.fieldCount = 1;
  v.collectedText.Clear();
  s.ReadItem(kListing, v.lineText);
  if (v.lineText.Empty()) return;

  ScanExportItem(s, v);
  s.AssignTrimmed(v.lineText, v.collectedText);

  {
    const textio::Text declaration =
        s.Join({"Declare Sub ", v.lineText.View(), " Lib ", kQuote, v.libraryPath.View(), kQuote});
    s.PrintItem(Channel::File(kModule), declaration.View(), Separator::kJoined);
  }
  s.PrintItem(Channel::File(kModule), " (ByVal X)", Separator::kEndOfLine);
  s.PrintItem(Channel::Console(), v.lineText.View(), Separator::kNextZone);
}

}  // namespace kavronel::generator
