// The one door from the conversion to the services it uses. Each call notes its call site first,
// so that a failure anywhere inside the service is reported at the call that led to it; then it
// forwards to the service. The calls made for every export are defined here, so that the
// conversion reaches the service directly.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string_view>

#include "generator/call_site.h"
#include "runtime/service_calls.h"
#include "textio/joined_text.h"
#include "textio/print.h"
#include "textio/text.h"
#include "textio/text_files.h"
#include "textio/text_operations.h"

namespace kavronel::generator {

class Services final {
 public:
  explicit Services(const runtime::ConversionServices& services)
      : calls_(services.calls),
        space_(services.space),
        files_(services.files),
        printer_(services.printer) {}

  textio::StringSpace& Space() { return space_; }

  // Screen and printing.
  void ClearScreen(CallSite site);
  void PrintItem(textio::Channel channel, std::string_view text, textio::Separator separator,
                 CallSite site) {
    Enter(site);
    printer_.PrintItem(channel, text, separator);
  }
  void PrintItem(textio::Channel channel, const textio::JoinedText& text,
                 textio::Separator separator, CallSite site) {
    Enter(site);
    printer_.PrintItem(channel, text, separator);
  }

  // Files.
  void OpenForInput(std::string_view name, int number, CallSite site);
  void OpenForOutput(std::string_view name, int number, CallSite site);
  void ReadItem(int number, textio::Text& target, CallSite site) {
    Enter(site);
    files_.ReadItem(number, target);
  }
  void CloseFiles(std::initializer_list<int> numbers, CallSite site);

  // Texts; see textio/text_operations.h.
  void AssignFrom(textio::Text& target, const textio::Text& source, std::size_t start,
                  CallSite site);
  void AssignLeft(textio::Text& target, const textio::Text& source, long count, CallSite site);
  void Overwrite(textio::Text& target, long start, std::string_view bytes, CallSite site);
  void Assign(textio::Text& target, const textio::Text& source, CallSite site);
  void AssignTrimmed(textio::Text& target, const textio::Text& source, CallSite site) {
    Enter(site);
    textio::AssignTrimmed(target, source);
  }
  void Append(textio::Text& target, std::string_view bytes, CallSite site) {
    Enter(site);
    textio::AppendBytes(target, bytes);
  }
  template <std::size_t kParts>
  textio::JoinedText Join(const std::string_view (&parts)[kParts], CallSite site) {
    Enter(site);
    return textio::JoinedText(space_, parts);
  }
  bool Contains(const textio::Text& text, std::string_view pattern, CallSite site);

  // The normal end; never returns.
  [[noreturn]] void EndProgram(CallSite site);

 private:
  void Enter(CallSite site) { calls_.Enter(site.Position()); }

  runtime::ServiceCalls& calls_;
  textio::StringSpace& space_;
  textio::TextFiles& files_;
  textio::Printer& printer_;
};

}  // namespace kavronel::generator
