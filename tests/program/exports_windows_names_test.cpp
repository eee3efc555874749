// The zip's two programs under Wine, as a Windows user meets them: folders named in any script
// and deeper than MAX_PATH, the input refused by every spelling Windows has for it, links given
// to -o, DOS names taken from UTF-16, and /? as the way to ask for help.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "support/fixture_dlls.h"
#include "support/listing.h"
#include "support/pty_run.h"
#include "support/run_binary.h"
#include "support/run_program.h"
#include "support/temp_drive.h"
#include "support/windows_run.h"

namespace kavronel::support {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A program of the Windows build run under Wine; Wine hands the arguments to it as UTF-16.
ProgramRun RunExe(const std::string& program, std::vector<std::string> arguments) {
  const std::vector<std::string> command = *WineCommand(program);
  arguments.insert(arguments.begin(), command[1]);
  return RunProgram(command[0], arguments);
}

std::size_t Lines(const std::string& text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

class ExportsOnWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!WineCommand("kavronel-exports.exe")) {
      GTEST_SKIP() << "no Windows build to run (KAVRONEL_WINDOWS_BUILD)";
    }
    dll_ = FixtureDll("mathx64.dll");
    if (dll_.empty()) GTEST_SKIP() << "no fixture DLL (mingw-w64 missing)";
  }

  // The fixture DLL copied to relative under the scratch drive; its bytes.
  std::string PutDll(const std::string& relative) const {
    fs::create_directories(fs::path(scratch_.PathOf(relative)).parent_path());
    fs::copy_file(dll_, scratch_.PathOf(relative));
    return *scratch_.Get(relative);
  }

  std::string dll_;
  TempDrive scratch_;
};

std::string Deep() {
  std::string folder = "deep";
  while (folder.size() <= 330) folder += "/level-" + std::to_string(folder.size()) + "-\u03a9";
  return folder;
}

// In each folder: the DLL read, its listing written there with -o, and kavronel.exe converting
// it there with KAVRONEL_DRIVE_C naming the folder.
TEST_F(ExportsOnWindows, EveryFolderAUserHas) {
  const std::string folders[] = {
      "\u03a9-\u03b2\u03b9\u03b2\u03bb\u03b9\u03bf\u03b8\u03ae\u03ba\u03b7",  // Greek
      "\u0411\u0438\u0431\u043b\u0438\u043e\u0442\u0435\u043a\u0438",         // Cyrillic
      "\u30e9\u30a4\u30d6\u30e9\u30ea",                                       // Japanese
      "libs \U0001F600",                                                      // an emoji
      Deep(),
  };
  for (const std::string& folder : folders) {
    SCOPED_TRACE(folder);
    PutDll(folder + "/MATHX.DLL");
    fs::create_directories(scratch_.PathOf(folder + "/TEMP"));
    const std::string dll = WindowsPathOf(scratch_.PathOf(folder + "/MATHX.DLL"));

    const ProgramRun listed = RunExe("kavronel-exports.exe", {dll});
    EXPECT_EQ(listed.exitStatus, 0) << listed.errors;
    EXPECT_TRUE(listed.output.starts_with(ListingHead("MATHX.DLL"))) << listed.output;
    // Standard error names the folder as it was typed.
    EXPECT_NE(listed.errors.find(": a 64-bit DLL"), std::string::npos) << listed.errors;
    std::string shown = folder;
    std::replace(shown.begin(), shown.end(), '/', '\\');
    EXPECT_NE(listed.errors.find(shown), std::string::npos) << listed.errors;

    const ProgramRun written =
        RunExe("kavronel-exports.exe",
               {"-o", WindowsPathOf(scratch_.PathOf(folder + "/TEMP/TEMP.EXP")), dll});
    EXPECT_EQ(written.exitStatus, 0) << written.errors;
    EXPECT_EQ(scratch_.Get(folder + "/TEMP/TEMP.EXP"), listed.output);

    RunOptions options;
    options.driveC = scratch_.PathOf(folder);
    const RunResult converted = RunKavronel(*UnderWine(options));
    EXPECT_EQ(converted.exitStatus, 0) << converted.output;
    const std::optional<std::string> module = scratch_.Get(folder + "/MATHX.BAS");
    ASSERT_TRUE(module.has_value());
    EXPECT_TRUE(module->starts_with("Attribute VB_Name = \"MATHX\"")) << *module;
  }
}

// -o onto the DLL itself by each name Windows gives it, in a folder no ANSI code page holds: one
// line, status 1, the DLL as it was.
TEST_F(ExportsOnWindows, TheInputRefusedByEverySpelling) {
  const std::string folder = "\u0411\u0438\u0431\u043b\u0438\u043e\u0442\u0435\u043a\u0438";
  const std::string bytes = PutDll(folder + "/mathx.dll");
  fs::create_hard_link(scratch_.PathOf(folder + "/mathx.dll"),
                       scratch_.PathOf(folder + "/hardlink.dll"));
  const std::string directory = WindowsPathOf(scratch_.PathOf(folder));
  const std::string dll = directory + "\\mathx.dll";
  std::string slashes = dll;
  std::replace(slashes.begin(), slashes.end(), '\\', '/');
  const std::string spellings[] = {
      directory + "\\MATHX.DLL",          directory + "\\.\\mathx.dll", dll + ".", slashes, dll,
      directory + "\\sub\\..\\mathx.dll", directory + "\\hardlink.dll",
  };
  for (const std::string& spelling : spellings) {
    SCOPED_TRACE(spelling);
    const ProgramRun run = RunExe("kavronel-exports.exe", {"-o", spelling, dll});
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(Lines(run.errors), 1u) << run.errors;
    EXPECT_NE(run.errors.find(": it is the DLL being read"), std::string::npos) << run.errors;
    EXPECT_EQ(scratch_.Get(folder + "/mathx.dll"), bytes);
  }
}

// Wine follows the host's symbolic links as Windows follows its own: the file a link names gets
// the listing and the link stays; a link to a directory is refused.
TEST_F(ExportsOnWindows, LinksAreFollowed) {
  PutDll("mathx.dll");
  scratch_.Put("named.exp", "old listing");
  fs::create_directories(scratch_.PathOf("sub"));
  fs::create_symlink("named.exp", scratch_.PathOf("link.exp"));
  fs::create_directory_symlink("sub", scratch_.PathOf("dirlink.exp"));
  const std::string dll = WindowsPathOf(scratch_.PathOf("mathx.dll"));

  const ProgramRun linked =
      RunExe("kavronel-exports.exe", {"-o", WindowsPathOf(scratch_.PathOf("link.exp")), dll});
  EXPECT_EQ(linked.exitStatus, 0) << linked.errors;
  EXPECT_TRUE(fs::is_symlink(scratch_.PathOf("link.exp")));
  EXPECT_TRUE(scratch_.Get("named.exp")->starts_with("Export table\r\n"));

  const ProgramRun directory =
      RunExe("kavronel-exports.exe", {"-o", WindowsPathOf(scratch_.PathOf("dirlink.exp")), dll});
  EXPECT_EQ(directory.exitStatus, 1);
  EXPECT_NE(directory.errors.find(": it is a directory"), std::string::npos) << directory.errors;
  EXPECT_TRUE(fs::is_empty(scratch_.PathOf("sub")));
}

// A link to a file that does not exist yet creates that file, as on POSIX.
TEST_F(ExportsOnWindows, ALinkToAMissingFileCreatesIt) {
  PutDll("mathx.dll");
  fs::create_symlink("created.exp", scratch_.PathOf("dangling.exp"));
  const ProgramRun run =
      RunExe("kavronel-exports.exe", {"-o", WindowsPathOf(scratch_.PathOf("dangling.exp")),
                                      WindowsPathOf(scratch_.PathOf("mathx.dll"))});
  EXPECT_EQ(run.exitStatus, 0) << run.errors;
  if (!fs::is_symlink(scratch_.PathOf("dangling.exp"))) {
    GTEST_SKIP() << "Wine shows a host link whose target is missing as no file at all, not as "
                    "a reparse point, so the link's own target cannot be read here";
  }
  EXPECT_TRUE(scratch_.Get("created.exp").has_value());
}

// --as given as UTF-16 reaches the listing in code page 437, so that kavronel.exe writes the
// module under the same name; a character code page 437 lacks is refused by name.
TEST_F(ExportsOnWindows, DosNamesInTheOemCodePage) {
  PutDll("mathx.dll");
  fs::create_directories(scratch_.PathOf("TEMP"));
  const std::string dll = WindowsPathOf(scratch_.PathOf("mathx.dll"));
  const ProgramRun written =
      RunExe("kavronel-exports.exe",
             {"--as", "CAF\u00c9.DLL", "-o", WindowsPathOf(scratch_.PathOf("TEMP/TEMP.EXP")), dll});
  EXPECT_EQ(written.exitStatus, 0) << written.errors;
  EXPECT_TRUE(scratch_.Get("TEMP/TEMP.EXP")->starts_with(ListingHead("CAF\x90.DLL")));
  RunOptions options;
  options.driveC = scratch_.Root();
  EXPECT_EQ(RunKavronel(*UnderWine(options)).exitStatus, 0);
  EXPECT_TRUE(scratch_.Get("CAF\u00c9.BAS").has_value());

  // The same refusal for --as and for the DLL's own name.
  PutDll("\u0416math.dll");
  const std::vector<std::string> refusedRuns[] = {
      {"--as", "\u0416MATH.DLL", dll},
      {WindowsPathOf(scratch_.PathOf("\u0416math.dll"))},
  };
  for (const std::vector<std::string>& arguments : refusedRuns) {
    SCOPED_TRACE(arguments.back());
    const ProgramRun refused = RunExe("kavronel-exports.exe", arguments);
    EXPECT_EQ(refused.exitStatus, 1);
    EXPECT_EQ(refused.output, "");
    EXPECT_EQ(Lines(refused.errors), 1u) << refused.errors;
    EXPECT_NE(refused.errors.find("it holds '\u0416', a character no DOS name can hold"),
              std::string::npos)
        << refused.errors;
  }
}

// -o CON writes to the console, here a pseudo-terminal Wine makes a console of, and -o NUL to
// the null device: both written straight, no file left.
TEST_F(ExportsOnWindows, DevicesByTheirWindowsNames) {
  PutDll("mathx.dll");
  for (const std::string device : {"CON", "CONOUT$", "NUL"}) {
    SCOPED_TRACE(device);
    RunOptions options;
    options.command = *WineCommand("kavronel-exports.exe");
    options.arguments = {"-o", device, "--as", "X.DLL",
                         WindowsPathOf(scratch_.PathOf("mathx.dll"))};
    PtyRun run(options, true);
    const RunResult ended = run.Finish(30s);
    EXPECT_EQ(ended.exitStatus, 0);
    // The listing is longer than the screen: what reached the console is the transcript.
    const bool listed = run.Transcript().find(LibraryLine("X.DLL")) != std::string::npos;
    EXPECT_EQ(listed, device != "NUL") << run.Transcript();
    EXPECT_EQ(std::distance(fs::directory_iterator(scratch_.Root()), fs::directory_iterator()), 1);
  }
}

// "/?" alone is --help on Windows, for both programs, and an ordinary argument on POSIX.
TEST_F(ExportsOnWindows, SlashQuestionMarkAsksForHelp) {
  for (const std::string program : {"kavronel-exports.exe", "kavronel.exe"}) {
    SCOPED_TRACE(program);
    const ProgramRun help = RunExe(program, {"--help"});
    const ProgramRun asked = RunExe(program, {"/?"});
    EXPECT_EQ(asked.exitStatus, 0);
    EXPECT_EQ(asked.output, help.output);
    EXPECT_TRUE(asked.output.starts_with("Usage: ")) << asked.output;
    EXPECT_EQ(asked.errors, "");
    EXPECT_EQ(RunExe(program, {"/?", "/?"}).exitStatus, 2);
  }
  // On POSIX it names a DLL, which is not there.
  const ProgramRun posix = RunProgram(KAVRONEL_EXPORTS_BINARY, {"/?"});
  EXPECT_EQ(posix.exitStatus, 1);
  EXPECT_EQ(posix.output, "");
}

}  // namespace
}  // namespace kavronel::support
