// The one door from the conversion to the services it uses. Each call notes its call site first,
// so that a failure anywhere inside the service is reported at the call that led to it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <source_location>
#include <string_view>

#include "generator/call_site.h"
#include "runtime/frame.h"
#include "textio/print.h"
#include "textio/text.h"

namespace kavronel::generator {

class Services final {
 public:
  explicit Services(runtime::Frame& frame) : frame_(frame) {}

  textio::StringSpace& Space() { return frame_.space(); }

  // Screen and printing.
  void ClearScreen(CallSite site = std::source_location::current());
  void PrintItem(textio::Channel channel, std::string_view text, textio::Separator separator,
                 CallSite site = std::source_location::current());

  // Files.
  void OpenForInput(std::string_view name, int number,
                    CallSite site = std::source_location::current());
  void OpenForOutput(std::string_view name, int number,
                     CallSite site = std::source_location::current());
  void ReadItem(int number, textio::Text& target, CallSite site = std::source_location::current());
  void CloseFiles(std::initializer_list<int> numbers,
                  CallSite site = std::source_location::current());

  // Texts. Positions count from 1, as the conversion counts them.
  // target := the characters of source from position start to its end.
  void AssignFrom(textio::Text& target, const textio::Text& source, std::size_t start,
                  CallSite site = std::source_location::current());
  // target := the first count characters of source; a negative count is error 5.
  void AssignLeft(textio::Text& target, const textio::Text& source, long count,
                  CallSite site = std::source_location::current());
  // Overwrites target in place from position start on, never past its end; a start below 1 is
  // error 5.
  void Overwrite(textio::Text& target, long start, std::string_view bytes,
                 CallSite site = std::source_location::current());
  void Assign(textio::Text& target, const textio::Text& source,
              CallSite site = std::source_location::current());
  // target := source less its leading and then its trailing spaces.
  void AssignTrimmed(textio::Text& target, const textio::Text& source,
                     CallSite site = std::source_location::current());
  void Append(textio::Text& target, std::string_view bytes,
              CallSite site = std::source_location::current());
  // The parts joined into one new text; past 32,767 characters error 5.
  textio::Text Join(std::initializer_list<std::string_view> parts,
                    CallSite site = std::source_location::current());
  bool Contains(const textio::Text& text, std::string_view pattern,
                CallSite site = std::source_location::current());

  // The normal end; never returns.
  [[noreturn]] void EndProgram(CallSite site = std::source_location::current());

 private:
  void Enter(const CallSite& site) { frame_.EnterService(site.Position()); }

  runtime::Frame& frame_;
};

}  // namespace kavronel::generator
