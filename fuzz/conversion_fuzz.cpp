// The whole run over any listing, through the DOS file service on an in-memory drive and console,
// optionally with one DOS call or one host call under it made to fail: it ends with status 0 or
// 255, every handle closed, and every report names one of the run-time errors the services raise,
// in the report's own form.
#include <array>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "generator/export_conversion.h"
#include "runtime/frame.h"
#include "runtime/message_catalogue.h"
#include "support/fake_console.h"
#include "support/fake_dos.h"
#include "support/fake_video.h"

using namespace kavronel;

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

struct ScreenSize {
  int columns;
  int rows;
};
// Screens as terminals report them, from the usual to the smallest and to wider than a zone
// counter can count.
constexpr std::array<ScreenSize, 5> kScreens{{{80, 25}, {40, 25}, {1, 2}, {15, 3}, {300, 60}}};

const std::array<platform::DosAnswer, 8> kFailures{platform::DosAnswer::Failed(2),
                                                   platform::DosAnswer::Failed(3),
                                                   platform::DosAnswer::Failed(4),
                                                   platform::DosAnswer::Failed(5),
                                                   platform::DosAnswer::Failed(31),
                                                   platform::DosAnswer::Critical(0x00, false),
                                                   platform::DosAnswer::Critical(0x02, true),
                                                   platform::DosAnswer::Critical(0x0C, true)};

// The errors the services and the conversion can raise.
constexpr std::array<std::uint16_t, 24> kServiceErrors{
    5, 7, 11, 14, 16, 24, 25, 27, 52, 53, 54, 55, 57, 61, 62, 64, 67, 68, 70, 71, 72, 75, 76, 80};

bool IsServiceErrorText(std::string_view text) {
  for (std::uint16_t number : kServiceErrors) {
    if (runtime::MessageText(number) == text) return true;
  }
  return false;
}

bool IsLocation(std::string_view text) {
  if (text.size() != 9 || text[4] != ':') return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (i != 4 && std::string_view("0123456789ABCDEF").find(text[i]) == std::string_view::npos) {
      return false;
    }
  }
  return true;
}

// The reports in the writes to standard output. Only a report writes " in " on its own: every
// print of the conversion is one write that ends in the module extension, a line end or a zone's
// spaces.
std::vector<std::string> Reports(const std::vector<std::string>& writes) {
  std::vector<std::string> reports;
  for (std::size_t i = 0; i < writes.size(); ++i) {
    if (writes[i] != " in ") continue;
    Require(i >= 2 && i + 5 < writes.size());
    Require(writes[i - 2] == "\r\n" && writes[i + 1] == "module " && writes[i + 2] == "KAVRONEL" &&
            writes[i + 3] == " at address " && IsLocation(writes[i + 4]) &&
            writes[i + 5] == "\r\n");
    reports.push_back(writes[i - 1]);
  }
  return reports;
}

}  // namespace

// Input: a byte choosing the console, a byte choosing a failure (0: none) and the call it hits (a
// DOS call, or a host call under one), then the listing.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const bool redirected = data[0] % 2 == 0;
  const ScreenSize screen = kScreens[(data[0] / 2) % kScreens.size()];
  const std::size_t failure = data[1] % (kFailures.size() + 2);
  // The call that fails: its kind and its occurrence among the calls of that kind.
  constexpr int kKinds = support::FakeDos::kCallKinds + support::kHostCallKinds;
  const int kind = data[2] % kKinds;
  const std::size_t occurrence = std::size_t{data[2]} / kKinds + 1u;
  std::string_view listing(reinterpret_cast<const char*>(data + 3), size - 3);

  support::FakeDos dos;
  dos.AddFile("C:\\TEMP\\TEMP.EXP", listing);
  dos.AddDirectory("C:\\LIBS");
  if (failure == kFailures.size() + 1) {
    dos.ShortenWrite(std::size_t{data[2]} + 1u, 7);
  } else if (failure > 0) {
    const platform::DosAnswer answer = kFailures[failure - 1];
    if (kind < support::FakeDos::kCallKinds) {
      dos.FailCall({static_cast<support::FakeDos::Call>(kind), occurrence}, answer, answer.value);
    } else {
      support::HostFault fault;
      fault.failure = platform::HostFailure{answer, answer.value};
      dos.host().Inject(
          {static_cast<support::HostCall>(kind - support::FakeDos::kCallKinds), occurrence}, fault);
    }
  }
  support::FakeVideo video(screen.columns, screen.rows, {screen.rows, screen.columns - 1});
  support::FakeConsole console;
  console.outputIsConsole = !redirected;
  console.inputIsConsole = !redirected;
  runtime::Frame frame(dos, video, console);
  generator::ExportConversion conversion(frame.services());

  const int status = frame.Run(conversion);
  Require(status == 0 || status == 255);
  Require(dos.OpenHandles() == 0);
  const std::uint16_t pending = frame.state().pendingError;
  Require((status == 0) == (pending == 0));
  if (status == 255) Require(IsServiceErrorText(runtime::MessageText(pending)));
  // The key prompt waits on the console only, once, after the reports.
  Require(console.keyboard.empty() == (status == 0 || redirected));
  if (redirected) {
    const std::vector<std::string> reports = Reports(console.writes);
    Require(reports.empty() == (status == 0));
    for (const std::string& report : reports) Require(IsServiceErrorText(report));
    if (!reports.empty()) Require(reports.back() == runtime::MessageText(pending));
  } else {
    Require(video.cursorVisible);
  }
  return 0;
}
