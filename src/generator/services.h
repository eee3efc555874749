// The one door from the conversion to the services it uses. Each call notes its call site first,
// so that a failure anywhere inside the service is reported at the call that led to it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <source_location>
#include <string_view>

#include "runtime/frame.h"
#include "textio/print.h"
#include "textio/text.h"

namespace kavronel::generator {

using CallSite = std::source_location;

// The position of a call site within the conversion code: its line and column, which are fixed
// for the site and differ between sites (a line holds at most 100 columns, the file fewer than
// 512 lines, so the pair fits 16 bits without overlap).
std::uint16_t PositionOf(const CallSite& site);

class Services {
 public:
  explicit Services(runtime::Frame& frame) : frame_(frame) {}

  textio::StringSpace& Space() { return frame_.space(); }

  // Screen and printing.
  void ClearScreen(CallSite site = CallSite::current());
  void PrintItem(textio::Channel channel, std::string_view text, textio::Separator separator,
                 CallSite site = CallSite::current());

  // Files.
  void OpenForInput(std::string_view name, int number, CallSite site = CallSite::current());
  void OpenForOutput(std::string_view name, int number, CallSite site = CallSite::current());
  void ReadItem(int number, textio::Text& target, CallSite site = CallSite::current());
  void CloseFiles(std::initializer_list<int> numbers, CallSite site = CallSite::current());

  // Texts. Positions count from 1, as the conversion counts them.
  // target := the characters of source from position start to its end.
  void AssignFrom(textio::Text& target, const textio::Text& source, std::size_t start,
                  CallSite site = CallSite::current());
  // target := the first count characters of source; a negative count is error 5.
  void AssignLeft(textio::Text& target, const textio::Text& source, long count,
                  CallSite site = CallSite::current());
  // Overwrites target in place from position start on, never past its end; a start below 1 is
  // error 5.
  void Overwrite(textio::Text& target, long start, std::string_view bytes,
                 CallSite site = CallSite::current());
  void Assign(textio::Text& target, const textio::Text& source,
              CallSite site = CallSite::current());
  // target := source less its leading and then its trailing spaces.
  void AssignTrimmed(textio::Text& target, const textio::Text& source,
                     CallSite site = CallSite::current());
  // The bytes appended as if one at a time: error 5 or 14 as the first that does not fit meets.
  void Append(textio::Text& target, std::string_view bytes, CallSite site = CallSite::current());
  // The parts joined into one new text; past 32,767 characters error 5.
  textio::Text Join(std::initializer_list<std::string_view> parts,
                    CallSite site = CallSite::current());
  bool Contains(const textio::Text& text, std::string_view pattern,
                CallSite site = CallSite::current());

  // The normal end; never returns.
  [[noreturn]] void EndProgram(CallSite site = CallSite::current());

 private:
  void Enter(const CallSite& site) { frame_.EnterService(PositionOf(site)); }

  runtime::Frame& frame_;
};

}  // namespace kavronel::generator
