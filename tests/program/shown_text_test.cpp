// Outside text on standard error as the user typed it, in both programs on both hosts: folders in
// any script shown as themselves, a name holding a character that would reorder the line shown
// as hex. The same whether standard error is a pipe or a terminal, where kavronel.exe writes to
// Wine's console, which takes its lines as UTF-16.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/pty_run.h"
#include "support/run_binary.h"
#include "support/temp_drive.h"
#include "support/windows_run.h"

namespace kavronel::support {
namespace {

using namespace std::chrono_literals;

struct Folder {
  const char* name;
  std::string folder;
  std::string shown;  // as standard error shows it
  // What Wine's console shows where it differs: it keeps one UTF-16 unit a cell, so a character
  // past U+FFFF shows as two replacement characters (as in Windows' own classic console), while
  // the bytes to a pipe hold it whole.
  std::optional<std::string> onWineConsole = std::nullopt;
};

void PrintTo(const Folder& f, std::ostream* out) { *out << f.name; }

const std::string kGreek = "\u03a9-\u03b2\u03b9\u03b2\u03bb\u03b9\u03bf\u03b8\u03ae\u03ba\u03b7";
const std::string kCyrillic =
    "\u041f\u043e\u043b\u044c\u0437\u043e\u0432\u0430\u0442\u0435\u043b\u044c";
const std::string kJapanese = "\u30e9\u30a4\u30d6\u30e9\u30ea";
const std::string kEmoji = "libs \U0001F600";

const Folder kFolders[] = {
    {"Greek", kGreek, kGreek},
    {"Cyrillic", kCyrillic, kCyrillic},
    {"Japanese", kJapanese, kJapanese},
    {"Emoji", kEmoji, kEmoji, "libs \ufffd\ufffd"},
    // U+202E would show the rest of the line backwards.
    {"RightToLeftOverride", "libs\u202etxt.exe", "libs\\xE2\\x80\\xAEtxt.exe"},
};

// Every byte the run wrote to standard error, a pipe; standard input and output are /dev/null.
std::string ErrorsThroughPipe(const RunOptions& options) {
  int ends[2];
  if (pipe(ends) != 0) throw std::runtime_error("pipe failed");
  const pid_t child = StartKavronel(options, [&] {
    const int null = open("/dev/null", O_RDWR);
    dup2(null, STDIN_FILENO);
    dup2(null, STDOUT_FILENO);
    dup2(ends[1], STDERR_FILENO);
    close(ends[0]);
  });
  close(ends[1]);
  std::string errors;
  char bytes[4096];
  for (ssize_t count; (count = read(ends[0], bytes, sizeof bytes)) > 0;) {
    errors.append(bytes, static_cast<std::size_t>(count));
  }
  close(ends[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return errors;
}

// The line that begins with start on the terminal, however many rows it wraps over. The blanks
// are left out: where a wide character would not fit in the last column, the terminal leaves
// that cell empty.
std::string LineOnTerminal(const RunOptions& options, const std::string& start) {
  PtyRun run(options, true);
  run.Finish(30s);
  std::string line;
  for (int row = 1; row <= PtyRun::kRows; ++row) {
    const std::string text = run.Screen().RowText(row);
    if (line.empty() && !text.starts_with(start)) continue;
    line += text;
  }
  std::erase(line, ' ');
  return line;
}

// kavronel-exports with one argument.
RunOptions Exports(bool windows, const std::string& argument) {
  RunOptions options;
  options.command = windows ? *WineCommand("kavronel-exports.exe")
                            : std::vector<std::string>{KAVRONEL_EXPORTS_BINARY};
  options.arguments = {argument};
  return options;
}

// kavronel with the folder (a host path) as drive C:, which holds no TEMP.
RunOptions Kavronel(bool windows, const std::string& folder) {
  RunOptions options{folder, {}, std::nullopt};
  return windows ? *UnderWine(options) : options;
}

class ShownText : public ::testing::TestWithParam<Folder> {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(drive_.PathOf(GetParam().folder));
    drive_.Put(GetParam().folder + "/NOTPE.DLL", "not a DLL at all");
  }

  // Where the folder is on the host, as its programs name it and as standard error shows it.
  std::string Path(bool windows) const {
    const std::string path = drive_.Root() + "/" + GetParam().folder;
    return windows ? WindowsPathOf(path) : path;
  }
  std::string ShownPath(bool windows, const std::string& shown) const {
    const std::string path = drive_.Root() + "/" + shown;
    return windows ? WindowsPathOf(path) : path;
  }

  void CheckOn(bool windows) const {
    const char separator = windows ? '\\' : '/';
    const auto exportsLine = [&](const std::string& shown) {
      return "kavronel-exports: " + ShownPath(windows, shown) + separator +
             "NOTPE.DLL: not a PE file (no MZ signature)\n";
    };
    const auto kavronelLine = [&](const std::string& shown) {
      return "kavronel: C:\\TEMP\\TEMP.EXP: no directory TEMP in " + ShownPath(windows, shown) +
             "\n";
    };
    const RunOptions exports = Exports(windows, Path(windows) + separator + "NOTPE.DLL");
    const RunOptions converted = Kavronel(windows, drive_.Root() + "/" + GetParam().folder);

    EXPECT_EQ(ErrorsThroughPipe(exports), exportsLine(GetParam().shown));
    EXPECT_EQ(ErrorsThroughPipe(converted), kavronelLine(GetParam().shown));
    const std::string onTerminal =
        windows ? GetParam().onWineConsole.value_or(GetParam().shown) : GetParam().shown;
    const auto seen = [](std::string line) {
      line.pop_back();  // the line end
      std::erase(line, ' ');
      return line;
    };
    EXPECT_EQ(LineOnTerminal(exports, "kavronel-exports: "), seen(exportsLine(onTerminal)));
    EXPECT_EQ(LineOnTerminal(converted, "kavronel: "), seen(kavronelLine(onTerminal)));
  }

  TempDrive drive_;
};

TEST_P(ShownText, AsTypedOnLinux) { CheckOn(false); }

TEST_P(ShownText, AsTypedUnderWine) {
  if (!UnderWine({})) GTEST_SKIP() << "no Windows build to compare with (KAVRONEL_WINDOWS_BUILD)";
  CheckOn(true);
}

// An argument echoed in a usage error, by each program on each host (where the argument comes to
// kavronel.exe as UTF-16).
TEST(ShownArguments, AsTypedInAUsageError) {
  struct Case {
    std::string argument;
    std::string shown;
  };
  const Case cases[] = {
      {kCyrillic, kCyrillic},
      {kEmoji, kEmoji},
      {"libs\u202etxt.exe", "libs\\xE2\\x80\\xAEtxt.exe"},
  };
  for (const bool windows : {false, true}) {
    if (windows && !UnderWine({})) break;
    for (const Case& c : cases) {
      SCOPED_TRACE(c.argument);
      RunOptions kavronel;
      kavronel.arguments = {c.argument};
      EXPECT_EQ(ErrorsThroughPipe(windows ? *UnderWine(kavronel) : kavronel),
                "kavronel: unexpected argument '" + c.shown +
                    "' (it takes none); usage: kavronel [-h | --help | --version]; try "
                    "'kavronel --help'\n");
      EXPECT_TRUE(ErrorsThroughPipe(Exports(windows, "--" + c.argument))
                      .starts_with("kavronel-exports: unknown option --" + c.shown + ";"));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Folders, ShownText, ::testing::ValuesIn(kFolders),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace kavronel::support
