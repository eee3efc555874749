// The built kavronel-exports against what it meets outside: input that is no regular file, -o
// targets of every kind, signals while the listing is written, standard output that fails or
// makes it wait, the arguments, and outside bytes on standard error. Real FIFOs, device nodes,
// links, sockets, file-size limits and signals, in a directory of the test's own.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/pe_image.h"
#include "support/test_directory.h"

namespace kavronel::support {
namespace {

namespace fs = std::filesystem;

const std::string kProgram = "kavronel-exports: ";
const std::string kUsage =
    "; usage: kavronel-exports [--vba7 | --vb6 | --vb-names] [--as PATH] [-o FILE] LIBRARY.DLL; "
    "see kavronel-exports --help\n";

// What a finished child leaves behind. An ordinary exit fills status and leaves signal 0; death by
// a signal fills signal and leaves status at -1, so the two cases cannot be mistaken for each
// other.
struct Ended {
  int status = -1;  // -1 when ended by a signal
  int signal = 0;
  std::string output;
  std::string errors;
};

// How one run is set up. The order of the fields matters: calls pass arguments and directory by
// position, and the designated initializers must follow the order of declaration.
struct Launch {
  std::vector<std::string> arguments{};
  std::string directory{};                // the child's working directory
  // A descriptor given here stays the caller's: RunExports does not close it, so several rows can
  // share one. Ended.output is then empty, since there is no pipe to read.
  int output = -1;                        // standard output; -1: a pipe read to its end
  std::optional<rlim_t> fileSizeLimit{};  // RLIMIT_FSIZE
  bool nonBlockingOutput = false;         // the pipe's writing end left O_NONBLOCK
  // An ignored signal stays ignored across exec, so a write to a pipe without a reader fails with
  // EPIPE instead of ending the program by SIGPIPE.
  bool ignorePipeSignal = false;
  // With 4096 bytes the pipe is full after a few rows, which makes the program wait at a point the
  // test can rely on.
  int pipeSize = 0;  // F_SETPIPE_SZ of the output pipe, when set
  // Called once the child runs, before its output is read: pid and the output pipe's read end.
  std::function<void(pid_t, int)> during = nullptr;
};

// Reads until end of file. An error other than EINTR also ends the loop, quietly, with the bytes
// read so far; on a non-blocking descriptor that includes EAGAIN.
std::string Drain(int descriptor) {
  std::string bytes;
  char buffer[65536];
  for (;;) {
    const ssize_t count = read(descriptor, buffer, sizeof buffer);
    if (count > 0) {
      bytes.append(buffer, static_cast<std::size_t>(count));
    } else if (count < 0 && errno == EINTR) {
      continue;
    } else {
      return bytes;
    }
  }
}

// Forks and execs the program, lets launch.during act on it, then reads both pipes to their ends
// and reaps it. The child stays unreaped until the last step, so during may signal its pid without
// the number having passed to another process.
Ended RunExports(const Launch& launch) {
  int output[2] = {-1, -1};
  int errors[2];
  if (launch.output < 0) {
    // Close-on-exec keeps the pipes' original descriptors out of the program. The copies dup2
    // makes at 1 and 2 lack the flag and survive.
    EXPECT_EQ(pipe2(output, O_CLOEXEC), 0);
  }
  EXPECT_EQ(pipe2(errors, O_CLOEXEC), 0);
  // This must come before the fork, so that the size is in force at the first write. It is meant
  // for runs with a pipe of their own; with launch.output set, output[1] is -1.
  if (launch.pipeSize != 0) fcntl(output[1], F_SETPIPE_SZ, launch.pipeSize);
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(launch.output >= 0 ? launch.output : output[1], STDOUT_FILENO);
    dup2(errors[1], STDERR_FILENO);
    const int input = open("/dev/null", O_RDONLY);
    dup2(input, STDIN_FILENO);
    // The flag belongs to the open file description, here that of the pipe's writing end. The
    // reading end has its own, so Drain in the parent still blocks.
    if (launch.nonBlockingOutput) fcntl(STDOUT_FILENO, F_SETFL, O_NONBLOCK);
    // Ignored signals and the signal mask pass through fork and exec, so both are reset here;
    // otherwise results would depend on how the test itself was started. SIGXFSZ at its default
    // would kill the program, so the row with a file-size limit passes only if the program deals
    // with that signal itself.
    for (int number : {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGXFSZ}) signal(number, SIG_DFL);
    if (launch.ignorePipeSignal) signal(SIGPIPE, SIG_IGN);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    if (launch.fileSizeLimit) {
      const rlimit limit{*launch.fileSizeLimit, *launch.fileSizeLimit};
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    // _exit leaves without running the parent's exit handlers or flushing its copied stdio buffers
    // a second time. Status 126 means the directory could not be entered, 127 below that the exec
    // failed; no test expects either.
    if (!launch.directory.empty() && chdir(launch.directory.c_str()) != 0) _exit(126);
    // execv wants pointers to non-const char but does not change the strings. They point into
    // launch, which outlives the call.
    std::vector<char*> argv{const_cast<char*>(KAVRONEL_EXPORTS_BINARY)};
    for (const std::string& argument : launch.arguments) {
      argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  // While the parent holds a writing end open, Drain sees no end of file and the run would hang.
  if (launch.output < 0) close(output[1]);
  close(errors[1]);
  // Nothing has been read yet at this point, so a program with more output than the pipe holds is
  // stuck in its write while the callback works.
  if (launch.during) launch.during(pid, output[0]);
  Ended ended;
  // Both pipes are read at the same time. Read one after the other, a child blocked on a full
  // standard error would never finish standard output, and neither side would move.
  std::thread errorReader([&] { ended.errors = Drain(errors[0]); });
  if (launch.output < 0) ended.output = Drain(output[0]);
  errorReader.join();
  if (launch.output < 0) close(output[0]);
  close(errors[0]);
  int status = 0;
  // Reaping comes after both pipes have ended, so the child can no longer be waiting for a reader.
  waitpid(pid, &status, 0);
  if (WIFEXITED(status)) ended.status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) ended.signal = WTERMSIG(status);
  return ended;
}

// A DLL of count names, "Name0000000" on, each its own function.
PeImage ManyExports(std::uint32_t count) {
  PeExports exports;
  exports.functions.resize(count);
  exports.names.resize(count);
  // "Name" with seven digits and the terminator takes 12 of the 16 bytes. The leading zeros keep
  // the names in byte order as the index grows, the order a PE name table is kept in.
  char name[16];
  for (std::uint32_t i = 0; i < count; ++i) {
    exports.functions[i].address = 0x2000 + i;
    std::snprintf(name, sizeof name, "Name%07u", i);
    exports.names[i] = {name, static_cast<std::uint16_t>(i)};
  }
  return MakePeImage(exports);
}

// The search goes on behind the inserted text, so a replacement that contains the searched text is
// not replaced again. from must not be empty, as an empty string is found at every position.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// Each test gets a fresh object and so a fresh directory holding a sound mathx.dll. SetUp runs the
// program once on it and keeps its listing and notes, which the tests then compare with later
// runs.
class ExportsFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dll_ = Path("mathx.dll");
    Write(dll_, MakePeImage(SmallExports()).bytes);
    const Ended run = RunExports({{"--as", "MATHX.DLL", dll_}});
    listing_ = run.output;
    notes_ = run.errors;
    // A fatal failure in SetUp keeps the test body from running, so no test compares against an
    // empty or broken listing.
    ASSERT_TRUE(listing_.starts_with("Export table\r\n"));
  }

  std::string Path(const std::string& name) const { return (directory_ / name).string(); }

  // Whether a temporary file of a replacement was left in the directory.
  bool TemporaryLeft() const {
    // Looks at the directory's own entries, not below them. The program's temporary files are
    // known by their names beginning with ".kx".
    for (const auto& entry : fs::directory_iterator(directory_)) {
      if (entry.path().filename().string().starts_with(".kx")) return true;
    }
    return false;
  }

  // scratch_ must be declared before directory_, because members are initialized in that order and
  // directory_ refers into scratch_.
  const TestDirectory scratch_{"kavronel-exports-files"};
  const fs::path& directory_ = scratch_.path();
  std::string dll_;
  std::string listing_;
  std::string notes_;  // what standard error says of the listing
};

TEST_F(ExportsFiles, InputThatIsNoRegularFileIsRefusedWithoutWaiting) {
  const std::string fifo = Path("fifo.dll");
  // The FIFO has no writer, so a plain blocking open for reading would wait for ever, and the test
  // would hang rather than fail.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  const std::string zero = Path("zero.dll");
  // Device 1,5 is /dev/zero on Linux, which never comes to an end when read. Making the node needs
  // privilege; without it the assertion stops the test.
  ASSERT_EQ(mknod(zero.c_str(), S_IFCHR | 0666, makedev(1, 5)), 0);
  const std::string socketPath = Path("socket.dll");
  const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // address is zeroed and the last byte of sun_path is left out of the copy, so the path stays
  // terminated.
  std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
  // bind creates the socket file. Opening such a file fails with ENXIO before its type can be
  // looked at, hence the "cannot open" row instead of "a FIFO or socket".
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  const std::string sparse = Path("sparse.dll");
  std::ofstream(sparse).close();
  // 5 GiB by size alone: the file has no data and takes up next to no disk space.
  fs::resize_file(sparse, std::uintmax_t{5} << 30);
  const std::string largest = Path("largest.dll");
  std::ofstream(largest).close();
  // Exactly 4 GiB. Its row expects the complaint about the missing MZ signature, so this size
  // still passes the size check and the zeros at its start are read; the 5 GiB file is refused
  // before that.
  fs::resize_file(largest, std::uintmax_t{1} << 32);
  const std::string empty = Path("empty.dll");
  std::ofstream(empty).close();
  const std::string link = Path("link.dll");
  // A symbolic link to a regular file is followed: its row expects the same listing as the DLL
  // itself.
  fs::create_symlink(dll_, link);

  struct Row {
    std::string file;
    std::string message;  // after "kavronel-exports: FILE: "; empty for a listing
  };
  const Row rows[] = {
      {directory_.string(), "not a regular file (a directory)"},
      {fifo, "not a regular file (a FIFO or socket)"},
      {zero, "not a regular file (a device)"},
      {"/dev/urandom", "not a regular file (a device)"},
      {socketPath, "cannot open: No such device or address"},
      {Path("none.dll"), "cannot open: No such file or directory"},
      {sparse, "larger than a PE file can be"},
      {largest, "not a PE file (no MZ signature)"},
      {empty, "not a PE file (no MZ signature)"},
      {link, ""},
  };
  for (const Row& row : rows) {
    const Ended run = RunExports({{"--as", "MATHX.DLL", row.file}});
    if (row.message.empty()) {
      EXPECT_EQ(run.status, 0) << row.file << run.errors;
      EXPECT_EQ(run.output, listing_);
      continue;
    }
    EXPECT_EQ(run.status, 1) << row.file;
    EXPECT_EQ(run.output, "") << row.file;
    // The whole of standard error is compared, so a second line or a usage text would fail the
    // row.
    EXPECT_EQ(run.errors, kProgram + row.file + ": " + row.message + "\n");
  }
  close(listener);
}

// The mapped file cut short while the rows are written (standard output full meanwhile): one
// line and status 1, not a crash.
TEST_F(ExportsFiles, AFileThatShrinksWhileReadIsOneLine) {
  const std::string big = Path("big.dll");
  // At over 20 bytes a row, 100000 rows make some 2 MB, far more than the 4096-byte pipe can take
  // before the program has to wait.
  Write(big, ManyExports(100000).bytes);
  const Ended run = RunExports(
      {.arguments = {"--as", "MATHX.DLL", big}, .pipeSize = 4096, .during = [&](pid_t pid, int) {
         // Once the pipe is full, the program waits in the middle of the rows.
         while (Read("/proc/" + std::to_string(pid) + "/wchan").find("pipe_write") ==
                std::string::npos) {
           // wchan names the kernel function the process sleeps in. The pipe is not read until
           // this callback returns, so once the write is seen waiting it keeps waiting.
           std::this_thread::sleep_for(std::chrono::milliseconds(1));
         }
         // Pages of a mapping that lie wholly past the file's new end raise SIGBUS when touched.
         // The names still to be written are there, so the program meets this as soon as the pipe
         // is read again.
         fs::resize_file(big, 4096);
       }});
  // Left to its default, SIGBUS would show here as the signal that ended the run. The output is
  // not compared, since rows had already gone out before the cut.
  EXPECT_EQ(run.signal, 0);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.errors, kProgram + big + ": the file shrank while it was read\n");
}

TEST_F(ExportsFiles, OutputTargetsOfEveryKind) {
  const std::string old = "old listing";
  auto regular = [&](const std::string& name, mode_t mode) {
    const std::string path = Path(name);
    std::ofstream(path) << old;
    chmod(path.c_str(), mode);
    return path;
  };
  const std::string kept = regular("kept.exp", 0640);
  const std::string readOnly = regular("readonly.exp", 0444);
  const std::string linked = regular("linked.exp", 0644);
  fs::create_symlink(linked, Path("link.exp"));
  fs::create_symlink("made.exp", Path("dangling.exp"));
  fs::create_directory(Path("sub"));
  fs::create_symlink(Path("sub"), Path("dirlink.exp"));
  fs::create_symlink(dll_, Path("dlllink.exp"));
  fs::create_hard_link(dll_, Path("hardlink.dll"));
  const std::string null = Path("null.exp");
  ASSERT_EQ(mknod(null.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
  const std::string lonely = Path("lonely.fifo");
  ASSERT_EQ(mkfifo(lonely.c_str(), 0644), 0);
  const std::string heard = Path("heard.fifo");
  ASSERT_EQ(mkfifo(heard.c_str(), 0644), 0);
  const int reader = open(heard.c_str(), O_RDONLY | O_NONBLOCK);
  const std::string longName = Path(std::string(250, 'L'));
  // Standard output reached through /proc: written straight, whatever it is.
  fs::create_symlink("/proc/self/fd/1", Path("stdout.exp"));

  struct Row {
    std::string file;
    int status;
    std::string message;  // the whole of standard error
  };
  const Row rows[] = {
      {dll_, 1, kProgram + "cannot write " + dll_ + ": it is the DLL being read\n"},
      {directory_.string() + "/./mathx.dll", 1,
       kProgram + "cannot write " + directory_.string() +
           "/./mathx.dll: it is the DLL being read\n"},
      {Path("dlllink.exp"), 1,
       kProgram + "cannot write " + Path("dlllink.exp") + ": it is the DLL being read\n"},
      {Path("hardlink.dll"), 1,
       kProgram + "cannot write " + Path("hardlink.dll") + ": it is the DLL being read\n"},
      {Path("sub"), 1, kProgram + "cannot write " + Path("sub") + ": it is a directory\n"},
      {Path("dirlink.exp"), 1,
       kProgram + "cannot write " + Path("dirlink.exp") + ": it is a directory\n"},
      {readOnly, 1, kProgram + "cannot write " + readOnly + ": it is read-only\n"},
      {lonely, 1, kProgram + "cannot write " + lonely + ": it is a FIFO with no reader\n"},
      {Path("none/x.exp"), 1,
       kProgram + "cannot write " + Path("none/x.exp") + ": its directory does not exist\n"},
      {kept, 0, ""},
      {Path("link.exp"), 0, ""},
      {Path("dangling.exp"), 0, ""},
      {null, 0, ""},
      {heard, 0, ""},
      {longName, 0, ""},
      {Path("stdout.exp"), 0, ""},
  };
  for (const Row& row : rows) {
    const Ended run = RunExports({{"--as", "MATHX.DLL", "-o", row.file, dll_}});
    EXPECT_EQ(run.status, row.status) << row.file;
    EXPECT_EQ(run.errors, row.status == 0 ? notes_ : row.message) << row.file;
    EXPECT_EQ(run.output, row.file == Path("stdout.exp") ? listing_ : "") << row.file;
    EXPECT_FALSE(TemporaryLeft()) << row.file;
  }
  // What each target holds now.
  const std::vector<std::uint8_t> image = MakePeImage(SmallExports()).bytes;
  EXPECT_EQ(Read(dll_), std::string(image.begin(), image.end()));
  EXPECT_EQ(Read(readOnly), old);
  EXPECT_EQ(Read(kept), listing_);
  EXPECT_EQ(fs::status(kept).permissions(), fs::perms(0640));
  EXPECT_TRUE(fs::is_symlink(Path("link.exp")));
  EXPECT_EQ(Read(linked), listing_);
  EXPECT_TRUE(fs::is_symlink(Path("dangling.exp")));
  EXPECT_EQ(Read(Path("made.exp")), listing_);
  EXPECT_TRUE(fs::is_character_file(null));
  EXPECT_TRUE(fs::is_fifo(heard));
  EXPECT_EQ(Drain(reader), listing_);
  EXPECT_EQ(Read(longName), listing_);
  EXPECT_TRUE(fs::is_symlink(Path("stdout.exp")));
  close(reader);
}

// SIGINT, SIGTERM or SIGHUP while -o writes: the temporary file is removed, the old file stays,
// and the run ends of that signal.
TEST_F(ExportsFiles, ASignalWhileWritingLeavesNoTemporaryFile) {
  const std::string big = Path("big.dll");
  // The large listing gives the signal time to arrive while the file is still being written.
  Write(big, ManyExports(300000).bytes);
  const std::string target = Path("Temp.EXP");
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal));
    std::ofstream(target) << "old listing";
    Ended run;
    // The signal is sent the moment the temporary file appears; a run that wins the race and
    // ends first is tried again.
    for (int attempt = 0; attempt < 5 && run.signal == 0; ++attempt) {
      // The watch is set before the program starts, so the creation cannot be missed. A new one
      // for each attempt also leaves no events over from the last.
      const int watch = inotify_init1(IN_CLOEXEC);
      ASSERT_GE(inotify_add_watch(watch, directory_.c_str(), IN_CREATE), 0);
      run = RunExports(
          {.arguments = {"--as", "MATHX.DLL", "-o", target, big}, .during = [&](pid_t pid, int) {
             // Room for one event with the longest possible name and its terminator; inotify
             // refuses a read into a buffer too small for the next event.
             char event[sizeof(inotify_event) + NAME_MAX + 1];
             for (;;) {
               const ssize_t count = read(watch, event, sizeof event);
               if (count <= 0) break;
               const auto* created = reinterpret_cast<const inotify_event*>(event);
               if (std::string(created->name).starts_with(".kx")) break;
             }
             kill(pid, signal);
           }});
      close(watch);
      std::ofstream(target) << "old listing";
      if (run.signal == 0) continue;
    }
    // The run must really die of the signal: an exit with a status such as 130 would leave
    // run.signal at 0.
    EXPECT_EQ(run.signal, signal) << run.errors;
    EXPECT_EQ(run.errors, "");
    EXPECT_FALSE(TemporaryLeft());
    EXPECT_EQ(Read(target), "old listing");
  }
}

TEST_F(ExportsFiles, OutputThatFailsOrWaits) {
  // /dev/full opens normally and fails writes with ENOSPC, so the error shows only when the
  // program writes or flushes.
  const int full = open("/dev/full", O_WRONLY);
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  // With the reading end gone, a write raises SIGPIPE, or fails with EPIPE where that signal is
  // ignored, as its row asks.
  close(ends[0]);
  const int closedPipe = ends[1];
  const std::string target = Path("Temp.EXP");
  std::ofstream(target) << "old listing";
  struct Row {
    const char* what;
    Launch launch;
    int status;
    std::string errors;
  };
  const std::string noRoom = kProgram + "cannot write standard output: No space left on device\n";
  // The limit of 100 bytes in the last row is just short of the small DLL's listing: 59 bytes of
  // heading, two rows of 23 and an empty line make 107. The write therefore fails near its end,
  // not at the start.
  const Row rows[] = {
      {"help to a full device", {.arguments = {"--help"}, .output = full}, 1, noRoom},
      {"version to a full device", {.arguments = {"--version"}, .output = full}, 1, noRoom},
      {"listing to a full device",
       {.arguments = {"--as", "MATHX.DLL", dll_}, .output = full},
       1,
       noRoom},
      {"listing to a closed pipe",
       {.arguments = {"--as", "MATHX.DLL", dll_}, .output = closedPipe, .ignorePipeSignal = true},
       1,
       kProgram + "cannot write standard output: Broken pipe\n"},
      {"-o past the file-size limit",
       {.arguments = {"--as", "MATHX.DLL", "-o", target, dll_}, .fileSizeLimit = 100},
       1,
       kProgram + "cannot write " + target + ": File too large\n"},
  };
  for (const Row& row : rows) {
    const Ended run = RunExports(row.launch);
    EXPECT_EQ(run.signal, 0) << row.what;
    EXPECT_EQ(run.status, row.status) << row.what;
    EXPECT_EQ(run.errors, row.errors) << row.what;
  }
  close(full);
  close(closedPipe);
  EXPECT_EQ(Read(target), "old listing");
  EXPECT_FALSE(TemporaryLeft());

  // A non-blocking pipe whose reader is slow is waited on: the whole listing, status 0.
  const std::string big = Path("big.dll");
  Write(big, ManyExports(20000).bytes);
  // The same listing through an ordinary blocking pipe, as the measure for the slow run below.
  const std::string whole = RunExports({{"--as", "MATHX.DLL", big}}).output;
  const Ended slow = RunExports(
      {.arguments = {"--as", "MATHX.DLL", big},
       .nonBlockingOutput = true,
       .pipeSize = 4096,
       .during = [](pid_t, int) { std::this_thread::sleep_for(std::chrono::milliseconds(200)); }});
  EXPECT_EQ(slow.status, 0) << slow.errors;
  // The size is compared on its own and the text through EXPECT_TRUE, so a failure does not print
  // two listings of several hundred kilobytes.
  EXPECT_EQ(slow.output.size(), whole.size());
  EXPECT_TRUE(slow.output == whole);
}

TEST_F(ExportsFiles, ArgumentsOptionsAndTheirValues) {
  fs::copy_file(dll_, Path("-h"));
  std::string help = RunExports({{"--help"}}).output;
  ASSERT_TRUE(help.starts_with("Usage: kavronel-exports"));
  struct Row {
    std::vector<std::string> arguments;
    int status;
    std::string output;
    std::string errors;
  };
  const Row rows[] = {
      {{"--as", "MATHX.DLL", "--", "-h"}, 0, listing_, Replaced(notes_, dll_, "-h")},
      {{"mathx.dll", "--help"}, 0, help, ""},
      {{"--bogus", "-h"}, 0, help, ""},
      {{"--help", "--help", "--vb-names", "--vb-names", "-o"}, 0, help, ""},
      {{"--vb-names", "--version", "--version"}, 0, "kavronel-exports " KAVRONEL_VERSION "\n", ""},
      {{"--as", "--help", "mathx.dll"},
       1,
       "",
       kProgram +
           "cannot use --help as the library path: it has no extension of exactly three "
           "characters; try --as MATHX.DLL (or any DOS name with 8.3 components): Visual Basic "
           "will load the DLL by that name, so copy or rename the DLL to it\n"},
      {{"--", "--version"},
       1,
       "",
       kProgram + "--version: cannot open: No such file or directory\n"},
      {{}, 2, "", kProgram + "no LIBRARY.DLL given" + kUsage},
      {{"--bogus", "mathx.dll"}, 2, "", kProgram + "unknown option --bogus" + kUsage},
      {{"--\x1B[2J\x9B", "mathx.dll"}, 2, "", kProgram + "unknown option --\\x1B[2J\\x9B" + kUsage},
      {{"mathx.dll", "b\x07.dll"},
       2,
       "",
       kProgram + "more than one LIBRARY.DLL given: b\\x07.dll" + kUsage},
      {{"mathx.dll", "-o"}, 2, "", kProgram + "-o needs a value" + kUsage},
      {{"--as"}, 2, "", kProgram + "--as needs a value" + kUsage},
      {{"-o", "a", "-o", "b", "mathx.dll"}, 2, "", kProgram + "-o given twice: b" + kUsage},
      {{"--as", "A.DLL", "--as=B.DLL", "mathx.dll"},
       2,
       "",
       kProgram + "--as given twice: B.DLL" + kUsage},
      {{"--vb-names", "mathx.dll", "--vb-names"},
       2,
       "",
       kProgram + "--vb-names given twice" + kUsage},
      {{"--vb6", "mathx.dll", "--vb6"}, 2, "", kProgram + "--vb6 given twice" + kUsage},
      {{"--vba7", "--vb6", "mathx.dll"},
       2,
       "",
       kProgram + "--vba7 and --vb6 given together" + kUsage},
      {{"--vb-names", "--vba7", "mathx.dll"},
       2,
       "",
       kProgram + "--vba7 with --vb-names, which is for the listing alone" + kUsage},
  };
  for (const Row& row : rows) {
    const Ended run = RunExports({row.arguments, directory_.string()});
    EXPECT_EQ(run.status, row.status) << row.errors;
    EXPECT_EQ(run.output, row.output) << row.errors;
    EXPECT_EQ(run.errors, row.errors);
  }
  // -o takes the next argument as its file, whatever it looks like.
  const Ended named =
      RunExports({{"--as", "MATHX.DLL", "-o", "--version", "mathx.dll"}, directory_.string()});
  EXPECT_EQ(named.status, 0);
  EXPECT_EQ(named.output, "");
  EXPECT_EQ(Read(Path("--version")), listing_);
}

// No byte from outside reaches standard error as a control: every byte below 20h, 7Fh and
// 80h-FFh is shown as \xNN, in every message.
TEST_F(ExportsFiles, OutsideBytesOnStandardErrorAreEscaped) {
  const std::string odd = "\x1B]0;x\x07\x7F\x9B\xE9";
  const std::string shown = "\\x1B]0;x\\x07\\x7F\\x9B\\xE9";
  struct Row {
    std::vector<std::string> arguments;
    std::string errors;
  };
  const Row rows[] = {
      {{"--as", "MATHX.DLL", Path(odd)},
       kProgram + Path(shown) + ": cannot open: No such file or directory\n"},
      {{"--as", "MATHX.DLL", "-o", Path(odd + "/x"), dll_},
       kProgram + "cannot write " + Path(shown + "/x") + ": its directory does not exist\n"},
      {{"--as", "C:\\" + odd + ".DLL", dll_}, ""},
      {{"--as", "C:\\M\x7F\x9B,.DLL", dll_},
       kProgram +
           "cannot use C:\\M\\x7F\\x9B,.DLL as the library path: it holds a comma, which ends an "
           "item of the listing; try --as MATHX.DLL (or any DOS name with 8.3 components): Visual "
           "Basic will load the DLL by that name, so copy or rename the DLL to it\n"},
  };
  for (const Row& row : rows) {
    const Ended run = RunExports({row.arguments});
    EXPECT_EQ(run.status, 1);
    if (!row.errors.empty()) {
      EXPECT_EQ(run.errors, row.errors);
    }
    for (char byte : run.errors) {
      const auto value = static_cast<unsigned char>(byte);
      EXPECT_TRUE(byte == '\n' || (value >= 0x20 && value < 0x7F)) << run.errors;
    }
  }
}

}  // namespace
}  // namespace kavronel::support
