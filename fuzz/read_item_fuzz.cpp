// ReadItem over any bytes: items are cut until the file gives no more, and every ending is one
// of the errors item reading may raise.
#include <array>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "support/fake_dos.h"
#include "textio/run_time_error.h"
#include "textio/text_files.h"

using namespace kavronel;

namespace {

// The first byte picks the string space, so that running out of it is reached as well.
constexpr std::array<std::size_t, 4> kSpaceSizes{textio::kStringSpaceBytes, 40000, 600, 0};

void Require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t spaceBytes = kSpaceSizes[data[0] % kSpaceSizes.size()];
  std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);

  support::FakeDos dos;
  dos.AddFile("C:\\IN.TXT", bytes);
  textio::StringSpace space(spaceBytes);
  textio::TextFiles files(dos, space);
  files.OpenForInput("c:\\in.txt", 1);
  textio::Text item(space);
  std::size_t items = 0;
  try {
    for (;;) {
      files.ReadItem(1, item);
      // Every item takes at least one byte of the file, so the reading ends.
      Require(++items <= bytes.size());
      Require(item.Length() < textio::kMaxTextLength);
      Require(item.View().find('\0') == std::string_view::npos);
      Require(space.Used() == item.Length());
    }
  } catch (const textio::RunTimeError& error) {
    Require(error.number == textio::kInputPastEndOfFile ||
            error.number == textio::kIllegalFunctionCall ||
            error.number == textio::kOutOfStringSpace);
  }
  // One read of the file per 512-byte block, and one to find its end.
  Require(dos.CountOf(support::FakeDos::Call::kRead) <= bytes.size() / textio::kDiskBufferSize + 2);
  files.CloseAllFiles();
  Require(dos.OpenHandles() == 0);
  return 0;
}
