#include "platform/host/windows/command_line.h"

namespace kavronel::platform {
namespace {

bool IsBlank(wchar_t character) { return character == L' ' || character == L'\t'; }

}  // namespace

std::vector<std::wstring> SplitCommandLine(std::wstring_view line) {
  std::vector<std::wstring> arguments;
  std::size_t at = 0;
  // The program's name takes no escapes: a path cannot hold a quote.
  std::wstring name;
  for (bool quoted = false; at < line.size() && (quoted || !IsBlank(line[at])); ++at) {
    if (line[at] == L'"') {
      quoted = !quoted;
    } else {
      name += line[at];
    }
  }
  arguments.push_back(name);
  for (;;) {
    while (at < line.size() && IsBlank(line[at])) ++at;
    if (at == line.size()) return arguments;
    std::wstring argument;
    bool quoted = false;
    while (at < line.size() && (quoted || !IsBlank(line[at]))) {
      std::size_t backslashes = 0;
      while (at < line.size() && line[at] == L'\\') {
        ++backslashes;
        ++at;
      }
      if (at == line.size() || line[at] != L'"') {
        argument.append(backslashes, L'\\');
        if (at < line.size() && (quoted || !IsBlank(line[at]))) argument += line[at++];
        continue;
      }
      argument.append(backslashes / 2, L'\\');
      if (backslashes % 2 == 1) {
        argument += L'"';
      } else if (quoted && at + 1 < line.size() && line[at + 1] == L'"') {
        argument += L'"';
        ++at;
      } else {
        quoted = !quoted;
      }
      ++at;
    }
    arguments.push_back(argument);
  }
}

}  // namespace kavronel::platform
