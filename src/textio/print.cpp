#include "textio/print.h"

#include <string>

#include "textio/file_output.h"
#include "textio/run_time_error.h"

namespace kavronel::textio {
namespace {

// A terminal drawn on as a stream has no width to tell: the standard text screen's.
constexpr int kStreamTerminalWidth = 80;

// Whether length columns fit on the rest of the line; when they do not and the line holds
// anything, a line end is written. Templates on the kind of output, so that its width, column
// and writes are direct calls.
template <Output Kind>
bool FitTest(Kind& output, std::size_t length) {
  int width = output.Width();
  if (width == kNoWidthLimit) return true;
  int column = output.Column();
  constexpr std::size_t kLongestFit = 255;
  if (length <= kLongestFit && column <= width &&
      static_cast<std::size_t>(width - column) >= length) {
    return true;
  }
  if (column > 0) output.EndLine();
  return false;
}

std::size_t LengthOf(std::string_view text) { return text.size(); }
std::size_t LengthOf(const JoinedText& text) { return text.Length(); }

template <Output Kind>
void WriteText(Kind& output, std::string_view text) {
  output.Write(text);
}
// A join, its parts one after another.
template <Output Kind>
void WriteText(Kind& output, const JoinedText& text) {
  if constexpr (requires { output.WriteJoined(text.Parts(), text.Length()); }) {
    output.WriteJoined(text.Parts(), text.Length());
  } else {
    for (std::string_view part : text.Parts()) output.Write(part);
  }
}

// The text whole, after a line end when it does not fit on the rest of the line, then the
// separator.
template <Output Kind, class Printed>
void LayOut(Kind& output, const Printed& text, Separator separator) {
  FitTest(output, LengthOf(text));
  WriteText(output, text);
  switch (separator) {
    case Separator::kJoined:
      break;
    case Separator::kNextZone: {
      constexpr std::string_view kZoneOfSpaces = "              ";
      static_assert(kZoneOfSpaces.size() == kPrintZoneWidth);
      const int spaces = kPrintZoneWidth - output.Column() % kPrintZoneWidth;
      if (FitTest(output, static_cast<std::size_t>(spaces + kPrintZoneWidth))) {
        if constexpr (requires { output.WriteSpaces(std::size_t{}); }) {
          output.WriteSpaces(static_cast<std::size_t>(spaces));
        } else {
          output.Write(kZoneOfSpaces.substr(0, static_cast<std::size_t>(spaces)));
        }
      }
      break;
    }
    case Separator::kEndOfLine:
      output.EndLine();
      break;
  }
}

}  // namespace

Printer::Printer(platform::Video& video, platform::Console& console, TextFiles& files)
    : console_(console), files_(files), screen_(video), stream_(console) {}

void Printer::SetUpConsole() {
  screen_.SetUp();
  stream_.SetWidth(screen_.Width());
}

void Printer::SetOutputRedirected(bool redirected) {
  outputRedirected_ = redirected;
  files_.DrawConsoleFilesOn(redirected ? nullptr : this);
}

void Printer::StreamOnTerminal() {
  streamOnTerminal_ = true;
  stream_.SetWidth(kStreamTerminalWidth);
  stream_.ShowAsTerminalText();
}

FileRecord& Printer::OutputRecord(int number) {
  FileRecord* record = number >= 1 && number <= kHighestFileNumber ? files_.Find(number) : nullptr;
  if (record == nullptr) RaiseError(kBadFileNameOrNumber);
  if (record->mode != FileMode::kOutput) RaiseError(kBadFileMode);
  return *record;
}

void Printer::PrintItem(Channel channel, std::string_view text, Separator separator) {
  Print(channel, text, separator);
}

void Printer::PrintItem(Channel channel, const JoinedText& text, Separator separator) {
  Print(channel, text, separator);
}

template <class Printed>
void Printer::Print(Channel channel, const Printed& text, Separator separator) {
  if (!channel.IsConsole()) {
    FileOutput file(files_, OutputRecord(channel.FileNumber()));
    LayOut(file, text, separator);
  } else if (outputRedirected_ || streamOnTerminal_) {
    LayOut(stream_, text, separator);
    stream_.Finish();
  } else {
    screen_.Use();
    LayOut(screen_, text, separator);
    screen_.Finish();
  }
}

void Printer::ClearScreen() {
  if (outputRedirected_ || streamOnTerminal_)
    return;  // no screen to clear; the stream keeps its column
  screen_.Clear();
  screen_.Finish();
}

void Printer::WriteThroughSystem(std::string_view bytes) {
  if (outputRedirected_) {
    if (!bytes.empty()) console_.WriteStandardOutput(bytes);
    return;
  }
  if (streamOnTerminal_) {
    if (!bytes.empty()) console_.WriteTerminalText(bytes, true);
    return;
  }
  screen_.Use();
  screen_.WriteThroughSystem(bytes);
  screen_.Finish();
}

void Printer::WriteDeviceBytes(std::string_view bytes) {
  if (streamOnTerminal_) {
    console_.WriteTerminalText(bytes, true);
    return;
  }
  screen_.Use();
  screen_.Write(bytes);
  screen_.Finish();
}

}  // namespace kavronel::textio
