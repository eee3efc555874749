// The exclusive create that loses to another process: between the lookup that finds no entry and
// the create, something else makes one of that name. The faulty host makes it at exactly that
// moment, on the real files, so every run decides the race the same way.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/dos/dos_files.h"
#include "support/drive_variable.h"
#include "support/faulty_host.h"
#include "support/test_directory.h"

namespace kavronel::platform {
namespace {

using FaultyHost = support::FaultyHost<>;
using Call = FaultyHost::Call;

std::string Said(DosAnswer answer) {
  return answer.ok() ? "ok" : "#" + std::to_string(answer.value);
}

struct RaceCase {
  const char* what;  // what the other process made
  std::function<void(const std::filesystem::path&)> make;
  std::string created;                 // what the create said
  std::optional<std::string> content;  // what the entry holds afterwards, if it is a file
};

TEST(CreateRace, TheLoserOpensWhatTheWinnerMadeAsACreateOverIt) {
  const RaceCase cases[] = {
      // A DOS create of an existing file succeeds and empties it.
      {"a file",
       [](const std::filesystem::path& path) {
         std::ofstream(path, std::ios::binary) << "the other run's module";
       },
       "ok", "mine"},
      {"an empty file", [](const std::filesystem::path& path) { std::ofstream{path}; }, "ok",
       "mine"},
      // A directory is no file: access denied, as for one that was there before.
      {"a directory",
       [](const std::filesystem::path& path) { std::filesystem::create_directory(path); }, "#5",
       std::nullopt},
  };
  for (const RaceCase& race : cases) {
    SCOPED_TRACE(race.what);
    const support::TestDirectory drive("kavronel-race");
    const std::filesystem::path module = drive.path() / "MATHX.BAS";
    const support::DriveVariable driveC('C', drive.path());
    FaultyHost host;
    FaultyHost::Fault fault;
    fault.before = [&] { race.make(module); };
    host.Inject({Call::kCreateEntry, 1}, fault);
    {
      DosFiles dos(host);
      const DosAnswer created = dos.Create("C:\\MATHX.BAS");
      ASSERT_EQ(Said(created), race.created);
      if (created.ok()) {
        const std::string mine = "mine";
        const DosAnswer written = dos.Write(
            created.value, {reinterpret_cast<const std::uint8_t*>(mine.data()), mine.size()});
        EXPECT_EQ(Said(written), "ok");
        EXPECT_EQ(written.value, mine.size());
        EXPECT_EQ(Said(dos.Close(created.value)), "ok");
      }
    }
    EXPECT_EQ(host.OpenHandles(), 0u);
    // The create was made, lost, and the entry was opened as an existing one.
    const std::vector<Call> opened = {Call::kDriveRoot, Call::kListDirectory, Call::kCreateEntry,
                                      Call::kOpenEntry};
    ASSERT_GE(host.Log().size(), opened.size());
    EXPECT_EQ(std::vector<Call>(host.Log().begin(), host.Log().begin() + 4), opened);
    if (race.content) {
      EXPECT_EQ(support::Read(module), *race.content);
    } else {
      EXPECT_TRUE(std::filesystem::is_directory(module));
    }
  }
}

}  // namespace
}  // namespace kavronel::platform
