// The -o file replaced whole or not at all: when the flush to the disk, the close or the rename
// fails, the old file stays as it was (or none is made) and no temporary file is left beside it.
#include "platform/host/output_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/faulty_output_host.h"
#include "support/test_directory.h"

namespace kavronel::platform {
namespace {

using support::FaultyOutputHost;
using Call = FaultyOutputHost::Call;

struct FinishCase {
  const char* name;
  std::optional<Call> failing;
  std::optional<std::string> old;  // the file before, if any
};

std::vector<std::string> Entries(const std::filesystem::path& directory) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    names.push_back(entry.path().filename().string());
  }
  return names;
}

TEST(OutputFile, AFailedFinishLeavesTheOldFileAndNoTemporaryOne) {
  const FinishCase cases[] = {
      {"Flush", Call::kFlushToDisk, "old listing"}, {"Close", Call::kClose, "old listing"},
      {"Rename", Call::kRenameOver, "old listing"}, {"FlushNoOldFile", Call::kFlushToDisk, {}},
      {"CloseNoOldFile", Call::kClose, {}},         {"RenameNoOldFile", Call::kRenameOver, {}},
      {"NoFault", std::nullopt, "old listing"},
  };
  for (const FinishCase& c : cases) {
    SCOPED_TRACE(c.name);
    const support::TestDirectory directory("kavronel-output");
    const std::filesystem::path target = directory.path() / "Temp.EXP";
    if (c.old) support::Write(target, {c.old->begin(), c.old->end()});
    FaultyOutputHost host(c.failing);
    {
      OutputFile file(host);
      OutputRefusal refusal = OutputRefusal::kNone;
      ASSERT_EQ(file.Open(target.string(), FileIdentity{}, refusal), 0u);
      ASSERT_EQ(refusal, OutputRefusal::kNone);
      ASSERT_TRUE(file.replacing());
      ASSERT_EQ(file.Write("new listing"), 0u);
      ASSERT_EQ(Entries(directory.path()).size(), c.old ? 2u : 1u);  // the temporary file
      EXPECT_EQ(file.Finish(), c.failing ? FaultyOutputHost::kFault : 0u);
    }
    const std::optional<std::string> expected = c.failing ? c.old : "new listing";
    EXPECT_EQ(Entries(directory.path()),
              expected ? std::vector<std::string>{"Temp.EXP"} : std::vector<std::string>{});
    if (expected) {
      EXPECT_EQ(support::Read(target), *expected);
    }
  }
}

}  // namespace
}  // namespace kavronel::platform
