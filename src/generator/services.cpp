#include "generator/services.h"

#include <vector>

#include "textio/run_time_error.h"

namespace kavronel::generator {

void Services::ClearScreen(CallSite site) {
  Enter(site);
  frame_.printer().ClearScreen();
}

void Services::PrintItem(textio::Channel channel, std::string_view text,
                         textio::Separator separator, CallSite site) {
  Enter(site);
  frame_.printer().PrintItem(channel, text, separator);
}

void Services::OpenForInput(std::string_view name, int number, CallSite site) {
  Enter(site);
  frame_.files().OpenForInput(name, number);
}

void Services::OpenForOutput(std::string_view name, int number, CallSite site) {
  Enter(site);
  frame_.files().OpenForOutput(name, number);
}

void Services::ReadItem(int number, textio::Text& target, CallSite site) {
  Enter(site);
  frame_.files().ReadItem(number, target);
}

void Services::CloseFiles(std::initializer_list<int> numbers, CallSite site) {
  Enter(site);
  const std::vector<int> list(numbers);
  frame_.files().CloseFiles(list);
}

void Services::AssignFrom(textio::Text& target, const textio::Text& source, std::size_t start,
                          CallSite site) {
  Enter(site);
  const std::string_view bytes = source.View();
  target.Assign(start > bytes.size() ? std::string_view() : bytes.substr(start - 1));
}

void Services::AssignLeft(textio::Text& target, const textio::Text& source, long count,
                          CallSite site) {
  Enter(site);
  if (count < 0) textio::RaiseError(textio::kIllegalFunctionCall);
  target.Assign(source.View().substr(0, static_cast<std::size_t>(count)));
}

void Services::Overwrite(textio::Text& target, long start, std::string_view bytes, CallSite site) {
  Enter(site);
  if (start < 1) textio::RaiseError(textio::kIllegalFunctionCall);
  target.Overwrite(static_cast<std::size_t>(start - 1), bytes);
}

void Services::Assign(textio::Text& target, const textio::Text& source, CallSite site) {
  Enter(site);
  target = source;
}

void Services::AssignTrimmed(textio::Text& target, const textio::Text& source, CallSite site) {
  Enter(site);
  std::string_view bytes = source.View();
  const std::size_t first = bytes.find_first_not_of(' ');
  if (first == std::string_view::npos) {
    target.Clear();
    return;
  }
  bytes = bytes.substr(first);
  target.Assign(bytes.substr(0, bytes.find_last_not_of(' ') + 1));
}

void Services::Append(textio::Text& target, std::string_view bytes, CallSite site) {
  Enter(site);
  target.Append(bytes);
}

textio::Text Services::Join(std::initializer_list<std::string_view> parts, CallSite site) {
  Enter(site);
  textio::Text joined(frame_.space());
  std::size_t length = 0;
  for (std::string_view part : parts) length += part.size();
  joined.Reserve(length);
  for (std::string_view part : parts) joined.Append(part);
  return joined;
}

bool Services::Contains(const textio::Text& text, std::string_view pattern, CallSite site) {
  Enter(site);
  return text.View().find(pattern) != std::string_view::npos;
}

void Services::EndProgram(CallSite site) {
  Enter(site);
  frame_.EndProgram();
}

}  // namespace kavronel::generator
