// Buffered input and the cutting of items from an input file.
#include <algorithm>
#include <array>
#include <cstring>

#include "platform/shared/byte_chunk.h"
#include "platform/shared/listing_format.h"
#include "platform/shared/shown.h"
#include "textio/file_errors.h"
#include "textio/run_time_error.h"
#include "textio/text_files.h"

namespace kavronel::textio {
namespace {

constexpr std::uint8_t kLineFeed = 0x0A;
constexpr std::uint8_t kCarriageReturn = 0x0D;
constexpr std::uint8_t kEndOfFileMark = 0x1A;
// The item stops, as the listing's writer knows them too.
namespace listing = platform::listing;
constexpr std::uint8_t kSpace = listing::kSpace;
constexpr std::uint8_t kQuote = listing::kQuotationMark;
constexpr std::uint8_t kComma = listing::kItemEnd;

constexpr std::size_t kPieceBytes = 255;
// An item with its terminating byte must fit in a text.
constexpr std::size_t kMaxItemLength = kMaxTextLength - 1;

// Gathers an item's bytes in pieces; each full piece joins the text, and claims its string
// space, in one step.
class ItemCollector final {
 public:
  explicit ItemCollector(StringSpace& space) : text_(space) {}

  void Add(std::uint8_t byte) { Add(std::string_view(reinterpret_cast<const char*>(&byte), 1)); }

  // Each byte in turn, as far as the item may grow: the byte past its longest is error 5.
  void Add(std::string_view bytes) {
    while (!bytes.empty()) {
      const std::size_t length = text_.Length() + pieceLength_;
      if (length >= kMaxItemLength) RaiseError(kIllegalFunctionCall);
      const std::string_view part =
          bytes.substr(0, std::min(kPieceBytes - pieceLength_, kMaxItemLength - length));
      bytes.remove_prefix(part.size());
      std::memcpy(piece_.data() + pieceLength_, part.data(), part.size());
      pieceLength_ += part.size();
      if (pieceLength_ == kPieceBytes) Join();
    }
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
  std::array<char, kPieceBytes> piece_;  // only its first pieceLength_ bytes are ever read
  std::size_t pieceLength_ = 0;
};

// The unquoted value of collected bytes, as the range of them kept: the bytes less leading spaces
// and TABs and trailing spaces, or, when a quote comes first after all, what that quote opens.
// Inline in both its callers, as the usual line's trim it is on every item.
struct Kept {
  std::size_t position;
  std::size_t length;
};
[[gnu::always_inline]] inline Kept UnquotedValue(std::string_view bytes) {
  std::size_t first = 0;
  while (first < bytes.size() && listing::IsLeadingBlank(bytes[first])) ++first;
  if (first == bytes.size()) return {0, 0};
  if (bytes[first] == listing::kQuotationMark) {
    const std::size_t closing = bytes.find(listing::kQuotationMark, first + 1);
    const std::size_t end = closing == std::string_view::npos ? bytes.size() : closing;
    return {first + 1, end - first - 1};
  }
  return {first, bytes.find_last_not_of(listing::kSpace) + 1 - first};
}

void TrimUnquoted(Text& text) {
  const Kept kept = UnquotedValue(text.View());
  text.Keep(kept.position, kept.length);
}

// The bytes that each need a look of their own inside an item: any other byte joins it as it is.
constexpr auto kStopsUnquotedRun = [](std::uint8_t byte) {
  return byte == kComma || byte == kCarriageReturn || byte == kLineFeed || byte == 0 ||
         byte == kEndOfFileMark;
};
constexpr auto kStopsQuotedRun = [](std::uint8_t byte) {
  return byte == kQuote || byte == 0 || byte == kEndOfFileMark;
};

// The first stop of an unquoted run from first on. All the stops but the comma lie below 32, so
// sixteen bytes at a time are passed over while none is below 32 or a comma, and a byte found so
// that is no stop (a TAB) is passed over in place. The last sixteen overlap the ones before.
const std::uint8_t* FindUnquotedStop(const std::uint8_t* first, const std::uint8_t* end) {
  using platform::kChunkBytes;
  if (end - first < static_cast<std::ptrdiff_t>(kChunkBytes)) {
    return std::find_if(first, end, kStopsUnquotedRun);
  }
  const auto candidates = [](const std::uint8_t* at) {
    const platform::ByteChunk chunk = platform::LoadChunk(at);
    return platform::MaskOf((chunk < 32) | (chunk == kComma));
  };
  const std::uint8_t* const last = end - kChunkBytes;
  for (const std::uint8_t* at = first;; at += kChunkBytes) {
    if (at > last) at = last;  // no stop lies in the bytes looked at twice
    std::uint32_t found = candidates(at);
    for (; found != 0; found &= found - 1) {
      const std::uint8_t* byte = at + platform::FirstFlagged(found);
      if (kStopsUnquotedRun(*byte)) return byte;
    }
    if (at == last) return end;
  }
}

// The first byte from first on that is not a space: sixteen at a time, as the run before an item
// is of any length up to a few bytes and a byte at a time would guess wrong at its end.
const std::uint8_t* SkipSpaces(const std::uint8_t* first, const std::uint8_t* end) {
  using platform::kChunkBytes;
  for (; end - first >= static_cast<std::ptrdiff_t>(kChunkBytes); first += kChunkBytes) {
    if (const std::uint32_t other = platform::MaskOf(platform::LoadChunk(first) != kSpace)) {
      return first + platform::FirstFlagged(other);
    }
  }
  while (first != end && *first == kSpace) ++first;
  return first;
}

// Takes the bytes already in the buffer up to the first one that stops the run, as findStop
// finds it in a range; never reads. NextByte then deals with that byte, or refills the buffer.
std::string_view TakeBufferedRun(FileRecord& record, auto findStop) {
  if (record.endOfData) return {};
  const std::uint8_t* first = record.buffer.data() + record.position;
  const std::uint8_t* end = record.buffer.data() + record.validBytes;
  const std::uint8_t* stop = findStop(first, end);
  record.position += static_cast<int>(stop - first);
  return {reinterpret_cast<const char*>(first), static_cast<std::size_t>(stop - first)};
}

// The end of an input file met by a read: a file whose first item ran to its end while its bytes
// hold an LF with no CR before it has lines ended by LF alone, which never end an item. Out of
// line, so that the read of every item carries none of it.
[[noreturn, gnu::cold, gnu::noinline]] void RaiseEndOfFile(const FileRecord& record) {
  const auto* const first = record.buffer.data();
  const auto* const end = first + record.validBytes;
  for (const std::uint8_t* at = first;
       record.endInFirstItem && (at = std::find(at, end, kLineFeed)) != end; ++at) {
    if (at != first && at[-1] != kCarriageReturn) {
      RaiseError(kInputPastEndOfFile, platform::ShownDosName(record.fullName) +
                                          ": its lines end in LF alone, not in CR LF");
    }
  }
  RaiseError(kInputPastEndOfFile);
}

}  // namespace

// The usual item: an unquoted line shorter than a piece, with its CR LF, all in the buffer. It
// is one piece, claimed and trimmed as the general path would, without taking a byte at a time.
bool TextFiles::TakeBufferedLine(FileRecord& record, Text& target) {
  if (record.endOfData) return false;
  const std::uint8_t* first = record.buffer.data() + record.position;
  const std::uint8_t* end = record.buffer.data() + record.validBytes;
  if (first == end || *first == kQuote) return false;
  const std::uint8_t* stop = FindUnquotedStop(first, end);
  if (end - stop < 2 || stop[0] != kCarriageReturn || stop[1] != kLineFeed ||
      static_cast<std::size_t>(stop - first) >= kPieceBytes) {
    return false;
  }
  // Claimed whole while the target still holds its old text, as a collected item is; the
  // target's own storage then takes what the trim keeps.
  const std::string_view line(reinterpret_cast<const char*>(first),
                              static_cast<std::size_t>(stop - first));
  record.position = static_cast<int>(stop + 2 - record.buffer.data());
  const Kept kept = UnquotedValue(line);
  target.AssignKept(line, kept.position, kept.length);
  return true;
}

std::optional<std::uint8_t> TextFiles::NextByte(FileRecord& record) {
  if (record.endOfData) return std::nullopt;
  if (record.position == record.validBytes) {
    std::span<std::uint8_t> buffer(record.buffer.data(),
                                   static_cast<std::size_t>(record.bufferSize));
    platform::DosAnswer read = dos_.Read(record.handle, buffer);
    if (!read.ok()) RaiseError(FileErrorNumber(dos_, read, TransferCall(record)));
    if (read.value == 0) {
      record.endOfData = true;
      record.endInFirstItem = !record.itemTaken;
      return std::nullopt;
    }
    record.validBytes = read.value;
    record.position = 0;
  }
  std::uint8_t byte = record.buffer[static_cast<std::size_t>(record.position++)];
  if (byte == kEndOfFileMark && !record.characterDevice) {
    --record.position;
    record.endOfData = true;
    record.endInFirstItem = !record.itemTaken;
    return std::nullopt;
  }
  return byte;
}

void TextFiles::PushBackByte(FileRecord& record) { --record.position; }

void TextFiles::ReadItem(int number, Text& target) {
  FileRecord* record = Find(number);
  if (record == nullptr) RaiseError(kBadFileNameOrNumber);
  if (record->mode == FileMode::kOutput) RaiseError(kInputPastEndOfFile);

  TakeBufferedRun(*record, SkipSpaces);
  if (TakeBufferedLine(*record, target)) return;
  std::optional<std::uint8_t> byte = NextByte(*record);
  while (byte == kSpace) byte = NextByte(*record);
  if (!byte) RaiseEndOfFile(*record);

  ItemCollector collector(space_);
  const bool quoted = byte == kQuote;
  if (quoted) {
    for (byte = NextByte(*record); byte && byte != kQuote; byte = NextByte(*record)) {
      if (byte != 0) collector.Add(*byte);
      collector.Add(
          TakeBufferedRun(*record, [](const std::uint8_t* first, const std::uint8_t* end) {
            return std::find_if(first, end, kStopsQuotedRun);
          }));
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
      const std::string_view run = TakeBufferedRun(*record, FindUnquotedStop);
      if (run.empty()) continue;
      collector.Add(run);
      afterLineFeed = false;
    }
  }
  // What ends the item: a comma is consumed, a CR with an LF after it; anything else after a
  // quoted item is left for the next read.
  if (byte == kCarriageReturn) {
    if (NextByte(*record).value_or(kLineFeed) != kLineFeed) PushBackByte(*record);
  } else if (byte && byte != kComma) {
    PushBackByte(*record);
  }
  // Every first item comes this way, its line end included: the usual line needs bytes in the
  // buffer.
  record->itemTaken = true;

  Text& item = collector.Finish();
  if (!quoted) TrimUnquoted(item);
  target = std::move(item);
}

}  // namespace kavronel::textio
