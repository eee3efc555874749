/*
 * Records the position of each call before handing the work to the screen, file, text or run
 * service behind it. Enter must come first in every method, or a failure would be reported at the
 * previous call's position.
 */
#include "generator/services.h"

#include <vector>

#include "textio/text_operations.h"

namespace kavronel::generator {

void Services::ClearScreen(CallSite site) {
  Enter(site);
  printer_.ClearScreen();
}

void Services::OpenForInput(std::string_view name, int number, CallSite site) {
  Enter(site);
  files_.OpenForInput(name, number);
}

void Services::OpenForOutput(std::string_view name, int number, CallSite site) {
  Enter(site);
  files_.OpenForOutput(name, number);
}

void Services::CloseFiles(std::initializer_list<int> numbers, CallSite site) {
  Enter(site);
  // The vector owns the numbers until CloseFiles returns, in the order given.
  const std::vector<int> list(numbers);
  files_.CloseFiles(list);
}

void Services::AssignFrom(textio::Text& target, const textio::Text& source, std::size_t start,
                          CallSite site) {
  Enter(site);
  textio::AssignFrom(target, source, start);
}

void Services::AssignLeft(textio::Text& target, const textio::Text& source, long count,
                          CallSite site) {
  Enter(site);
  textio::AssignLeft(target, source, count);
}

// start is signed and passed on as it comes: the conversion computes it as length less 2, so a
// one-character path gives -1.
void Services::Overwrite(textio::Text& target, long start, std::string_view bytes, CallSite site) {
  Enter(site);
  textio::OverwriteFrom(target, start, bytes);
}

void Services::Assign(textio::Text& target, const textio::Text& source, CallSite site) {
  Enter(site);
  target = source;
}

bool Services::Contains(const textio::Text& text, std::string_view pattern, CallSite site) {
  Enter(site);
  return textio::Contains(text, pattern);
}

void Services::EndProgram(CallSite site) {
  Enter(site);
  // This call must not return, since the method is declared noreturn.
  calls_.EndProgram();
}

}  // namespace kavronel::generator
