#include "platform/program_arguments.h"

#include <windows.h>
// shellapi.h needs windows.h first.
#include <shellapi.h>

#include "platform/windows/wide_text.h"

namespace kavronel::platform {

// argv is the C runtime's ANSI form, which best fit has already changed: the wide command line
// is the one the user typed.
std::vector<std::string> ProgramArguments(int, char**) {
  int count = 0;
  wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> taken;
  if (arguments == nullptr) return taken;
  for (int i = 1; i < count; ++i) taken.push_back(WideToUtf8(arguments[i]));
  LocalFree(arguments);
  return taken;
}

bool AsksHostHelp(std::string_view argument) { return argument == "/?"; }

std::optional<std::string> DosNameOf(std::string_view argument, std::string& refused) {
  const std::wstring text = Utf8ToWide(argument);
  if (std::optional<std::string> name = WideToOem(text)) return name;
  // The first character without a form, a surrogate pair taken whole.
  for (std::size_t i = 0; i < text.size();) {
    const bool pair = IS_HIGH_SURROGATE(text[i]) && i + 1 < text.size();
    const std::wstring_view character(text.data() + i, pair ? 2 : 1);
    if (!WideToOem(character)) {
      refused = WideToUtf8(character);
      break;
    }
    i += character.size();
  }
  return std::nullopt;
}

}  // namespace kavronel::platform
