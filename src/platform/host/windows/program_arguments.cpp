#include "platform/host/program_arguments.h"

#include <windows.h>

#include "platform/host/windows/command_line.h"
#include "platform/host/windows/wide_text.h"

namespace kavronel::platform {

// argv is the C runtime's ANSI form, which best fit has already changed: the wide command line
// is the one the user typed.
std::vector<std::string> ProgramArguments(int, char**) {
  const std::vector<std::wstring> arguments = SplitCommandLine(GetCommandLineW());
  std::vector<std::string> taken;
  for (std::size_t i = 1; i < arguments.size(); ++i) taken.push_back(WideToUtf8(arguments[i]));
  return taken;
}

bool AsksHostHelp(std::string_view argument) { return argument == "/?"; }

namespace {

// The argument in a code page by convert, or none and the first character without a form, a
// surrogate pair taken whole.
std::optional<std::string> InCodePage(std::string_view argument, std::string& refused,
                                      std::optional<std::string> (*convert)(std::wstring_view)) {
  const std::wstring text = Utf8ToWide(argument);
  if (std::optional<std::string> name = convert(text)) return name;
  for (std::size_t i = 0; i < text.size();) {
    const bool pair = IS_HIGH_SURROGATE(text[i]) && i + 1 < text.size();
    const std::wstring_view character(text.data() + i, pair ? 2 : 1);
    if (!convert(character)) {
      refused = WideToUtf8(character);
      break;
    }
    i += character.size();
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> DosNameOf(std::string_view argument, std::string& refused) {
  return InCodePage(argument, refused, WideToOem);
}

std::optional<std::string> LibraryNameOf(std::string_view argument, std::string& refused) {
  return InCodePage(argument, refused, WideToAnsi);
}

std::string ArgumentTextOf(std::string_view dosName) { return WideToUtf8(OemToWide(dosName)); }

}  // namespace kavronel::platform
