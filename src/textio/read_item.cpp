// Buffered input and the cutting of items from an input file.
#include <array>

#include "textio/file_errors.h"
#include "textio/run_time_error.h"
#include "textio/text_files.h"

namespace kavronel::textio {
namespace {

constexpr std::uint8_t kTab = 0x09;
constexpr std::uint8_t kLineFeed = 0x0A;
constexpr std::uint8_t kCarriageReturn = 0x0D;
constexpr std::uint8_t kEndOfFileMark = 0x1A;
constexpr std::uint8_t kSpace = 0x20;
constexpr std::uint8_t kQuote = 0x22;
constexpr std::uint8_t kComma = 0x2C;

constexpr std::size_t kPieceBytes = 255;

// Gathers an item's bytes in pieces; each full piece joins the text, and claims its string
// space, in one step. An item with its terminating byte must fit in a text.
class ItemCollector {
 public:
  explicit ItemCollector(StringSpace& space) : text_(space) {}

  void Add(std::uint8_t byte) {
    if (text_.Length() + pieceLength_ + 2 > kMaxTextLength) RaiseError(kIllegalFunctionCall);
    piece_[pieceLength_++] = static_cast<char>(byte);
    if (pieceLength_ == kPieceBytes) Join();
  }

  Text& Finish() {
    Join();
    return text_;
  }

 private:
  void Join() {
    text_.Append(std::string_view(piece_.data(), pieceLength_));
    pieceLength_ = 0;
  }

  Text text_;
  std::array<char, kPieceBytes> piece_{};
  std::size_t pieceLength_ = 0;
};

// The unquoted value: the collected bytes less leading spaces and TABs and trailing spaces,
// or, when a quote comes first after all, what that quote opens.
void TrimUnquoted(Text& text) {
  std::string_view bytes = text.View();
  std::size_t first = bytes.find_first_not_of(" \t");
  if (first == std::string_view::npos) {
    text.Keep(0, 0);
  } else if (bytes[first] == '"') {
    std::size_t closing = bytes.find('"', first + 1);
    std::size_t end = closing == std::string_view::npos ? bytes.size() : closing;
    text.Keep(first + 1, end - first - 1);
  } else {
    text.Keep(first, bytes.find_last_not_of(' ') + 1 - first);
  }
}

}  // namespace

std::optional<std::uint8_t> TextFiles::NextByte(FileRecord& record) {
  if (record.endOfData) return std::nullopt;
  if (record.position == record.validBytes) {
    std::span<std::uint8_t> buffer(record.buffer.data(),
                                   static_cast<std::size_t>(record.bufferSize));
    platform::DosAnswer read = dos_.Read(record.handle, buffer);
    if (!read.ok()) RaiseError(FileErrorNumber(dos_, read, record.characterDevice));
    if (read.value == 0) {
      record.endOfData = true;
      return std::nullopt;
    }
    record.validBytes = read.value;
    record.position = 0;
  }
  std::uint8_t byte = record.buffer[static_cast<std::size_t>(record.position++)];
  if (byte == kEndOfFileMark && !record.characterDevice) {
    --record.position;
    record.endOfData = true;
    return std::nullopt;
  }
  return byte;
}

void TextFiles::PushBackByte(FileRecord& record) { --record.position; }

void TextFiles::ReadItem(int number, Text& target) {
  FileRecord* record = Find(number);
  if (record == nullptr) RaiseError(kBadFileNameOrNumber);
  if (record->mode == FileMode::kOutput) RaiseError(kInputPastEndOfFile);

  std::optional<std::uint8_t> byte = NextByte(*record);
  while (byte == kSpace) byte = NextByte(*record);
  if (!byte) RaiseError(kInputPastEndOfFile);

  ItemCollector collector(space_);
  const bool quoted = byte == kQuote;
  if (quoted) {
    for (byte = NextByte(*record); byte && byte != kQuote; byte = NextByte(*record)) {
      if (byte != 0) collector.Add(*byte);
    }
    if (byte) {
      byte = NextByte(*record);
      while (byte == kSpace) byte = NextByte(*record);
    }
  } else {
    bool afterLineFeed = false;
    for (; byte && byte != kComma && (byte != kCarriageReturn || afterLineFeed);
         byte = NextByte(*record)) {
      bool lineFeed = byte == kLineFeed;
      if (!lineFeed && byte != kCarriageReturn && byte != 0) collector.Add(*byte);
      afterLineFeed = lineFeed;
    }
  }
  // What ends the item: a comma is consumed, a CR with an LF after it; anything else after a
  // quoted item is left for the next read.
  if (byte == kCarriageReturn) {
    if (NextByte(*record).value_or(kLineFeed) != kLineFeed) PushBackByte(*record);
  } else if (byte && byte != kComma) {
    PushBackByte(*record);
  }

  Text& item = collector.Finish();
  if (!quoted) TrimUnquoted(item);
  target = std::move(item);
}

}  // namespace kavronel::textio
