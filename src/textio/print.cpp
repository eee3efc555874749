#include "textio/print.h"

#include <string>

#include "textio/file_output.h"
#include "textio/run_time_error.h"

namespace kavronel::textio {
namespace {

// The text whole, after a line end when it does not fit on the rest of the line, then the
// separator.
template <class Channel>
void LayOut(Channel& channel, std::string_view text, Separator separator) {
  FitTest(channel, text.size());
  channel.Write(text);
  switch (separator) {
    case Separator::kJoined:
      break;
    case Separator::kNextZone: {
      constexpr std::string_view kZoneOfSpaces = "              ";
      static_assert(kZoneOfSpaces.size() == kPrintZoneWidth);
      const int spaces = kPrintZoneWidth - channel.Column() % kPrintZoneWidth;
      if (FitTest(channel, static_cast<std::size_t>(spaces + kPrintZoneWidth))) {
        channel.Write(kZoneOfSpaces.substr(0, static_cast<std::size_t>(spaces)));
      }
      break;
    }
    case Separator::kEndOfLine:
      channel.EndLine();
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

FileRecord& Printer::OutputRecord(int number) {
  FileRecord* record = number >= 1 && number <= kHighestFileNumber ? files_.Find(number) : nullptr;
  if (record == nullptr) RaiseError(kBadFileNameOrNumber);
  if (record->mode != FileMode::kOutput) RaiseError(kBadFileMode);
  return *record;
}

void Printer::PrintItem(Channel channel, std::string_view text, Separator separator) {
  if (!channel.IsConsole()) {
    FileOutput file(files_, OutputRecord(channel.FileNumber()));
    LayOut(file, text, separator);
  } else if (outputRedirected_) {
    LayOut(stream_, text, separator);
    stream_.Finish();
  } else {
    screen_.Use();
    LayOut(screen_, text, separator);
    screen_.Finish();
  }
}

void Printer::ClearScreen() {
  if (outputRedirected_) return;  // no screen to clear; the stream keeps its column
  screen_.Clear();
  screen_.Finish();
}

void Printer::WriteThroughSystem(std::string_view bytes) {
  if (outputRedirected_) {
    if (!bytes.empty()) console_.WriteStandardOutput(bytes);
    return;
  }
  screen_.Use();
  screen_.WriteThroughSystem(bytes);
  screen_.Finish();
}

}  // namespace kavronel::textio
