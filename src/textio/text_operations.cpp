#include "textio/text_operations.h"

#include "textio/run_time_error.h"

namespace kavronel::textio {

void AssignFrom(Text& target, const Text& source, std::size_t start) {
  const std::string_view bytes = source.View();
  target.Assign(start > bytes.size() ? std::string_view() : bytes.substr(start - 1));
}

void AssignLeft(Text& target, const Text& source, long count) {
  if (count < 0) RaiseError(kIllegalFunctionCall);
  target.Assign(source.View().substr(0, static_cast<std::size_t>(count)));
}

void OverwriteFrom(Text& target, long start, std::string_view bytes) {
  if (start < 1) RaiseError(kIllegalFunctionCall);
  target.Overwrite(static_cast<std::size_t>(start - 1), bytes);
}

void AppendBytes(Text& target, std::string_view bytes) {
  const std::size_t room = kMaxTextLength - target.Length();
  target.Append(bytes.substr(0, room));
  if (bytes.size() > room) RaiseError(kIllegalFunctionCall);
}

void AssignTrimmed(Text& target, const Text& source) {
  std::string_view bytes = source.View();
  const std::size_t first = bytes.find_first_not_of(' ');
  if (first == std::string_view::npos) {
    target.Clear();
    return;
  }
  bytes = bytes.substr(first);
  target.Assign(bytes.substr(0, bytes.find_last_not_of(' ') + 1));
}

bool Contains(const Text& text, std::string_view pattern) {
  return text.View().find(pattern) != std::string_view::npos;
}

}  // namespace kavronel::textio
