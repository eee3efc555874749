// The fixture of a test of the built program: a drive C: of its own, holding the LIBS directory
// that the module of a Listing goes to.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>

#include "support/run_binary.h"
#include "support/temp_drive.h"

namespace kavronel::support {

class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override { std::filesystem::create_directories(drive_.PathOf("LIBS")); }
  // A run on the drive, standard output to a file.
  RunOptions Options() const { return {drive_.Root(), {}, std::nullopt}; }

  TempDrive drive_;
};

}  // namespace kavronel::support
