// Moving to the end, as the close of a module does: only a regular file has an end, and a device
// or a pipe is never asked for one, on any host.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/dos/dos_files.h"
#include "support/drive_variable.h"
#include "support/faulty_host.h"
#include "support/test_directory.h"

namespace kavronel::platform {
namespace {

using FaultyHost = support::FaultyHost<>;

std::size_t SeeksIn(const FaultyHost& host) {
  return static_cast<std::size_t>(
      std::count(host.Log().begin(), host.Log().end(), FaultyHost::Call::kSeekToEnd));
}

TEST(SeekToEnd, OnlyARegularFileHasAnEndToMoveTo) {
  const support::TestDirectory drive("kavronel-end");
  const support::DriveVariable driveC('C', drive.path());
  FaultyHost host;
  DosFiles dos(host);
  const std::string bytes = "0123456789";
  const std::span<const std::uint8_t> written(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                              bytes.size());

  const DosAnswer file = dos.Create("C:\\DATA.TXT");
  ASSERT_TRUE(file.ok());
  ASSERT_EQ(dos.Write(file.value, written).value, bytes.size());
  const DosAnswer fileEnd = dos.SeekToEnd(file.value);
  EXPECT_TRUE(fileEnd.ok());
  EXPECT_EQ(fileEnd.value, bytes.size());
  EXPECT_EQ(SeeksIn(host), 1u);
  EXPECT_TRUE(dos.Close(file.value).ok());

  const DosAnswer device = dos.Open("C:\\NUL", DosAccess::kWriteOnly);
  ASSERT_TRUE(device.ok());
  ASSERT_EQ(dos.Write(device.value, written).value, bytes.size());
  const DosAnswer deviceEnd = dos.SeekToEnd(device.value);
  EXPECT_TRUE(deviceEnd.ok());
  EXPECT_EQ(deviceEnd.value, 0);
  EXPECT_EQ(SeeksIn(host), 1u) << "the device is never asked";
  EXPECT_TRUE(dos.Close(device.value).ok());
}

}  // namespace
}  // namespace kavronel::platform
