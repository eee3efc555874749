// Every host call under the DOS file service in a whole conversion, made to fail in turn in every
// way a host can fail it, over the real files of a temporary drive. What each run must give is
// the report the table below names for the failure and the role of the call, the exit status, and
// what the module holds on the disk.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "generator/export_conversion.h"
#include "platform/dos/dos_files.h"
#include "runtime/frame.h"
#include "support/drive_variable.h"
#include "support/fake_console.h"
#include "support/fake_video.h"
#include "support/faulty_host.h"
#include "support/listing.h"
#include "support/report.h"
#include "support/test_directory.h"

namespace kavronel::textio {
namespace {

using FaultyHost = support::FaultyHost<>;
using Call = FaultyHost::Call;
using platform::HostFailure;

const std::vector<std::string> kExports = {"1    0   AddNumbers  (A000)",
                                           "2    1   MulNumbers  (A010)"};
const std::string kModule = support::Module({"AddNumbers", "MulNumbers"});
const std::string kOldModule = std::string(700, 'o');
constexpr std::size_t kShortBy = 10;  // bytes a short write leaves unwritten

// What the DOS call in which a host call is made does, which decides the error its failure gives.
enum class Role {
  kDriveCheck,    // the free-space test of a name
  kOpenInput,     // opening the listing
  kOpenOutput,    // opening the module; "file not found" leads on to its creation
  kCreate,        // creating the missing module
  kCloseCreated,  // closing the handle the creation gave
  kReopen,        // opening the created module
  kRead,          // reading the listing
  kTruncate,      // the zero-length write that cuts the module before its first block
  kWriteData,     // writing the module's bytes
  kSeekToEnd,     // closing the module
  kClose,         // closing a file
};

// What the module holds when this call fails.
enum class Module {
  kUntouched,  // as before the run: missing, or its old bytes
  kEmpty,
  kComplete,
};

struct ScriptStep {
  Call call;
  Role role;
  const char* site;  // the conversion's service call inside which the call is made
  Module module;
};

struct Scenario {
  const char* name;
  bool endItem;         // the listing ends its exports with an empty line
  bool moduleExists;    // a longer module is on the disk before the run
  const char* closing;  // the service call during which the files are closed
  std::vector<ScriptStep> script;
};

// An open of a disk file: its drive, each directory on the way to the last component and that
// one, then the open and what the handle is.
void AddOpen(std::vector<ScriptStep>& steps, Call open, Role role, const char* site,
             Module module) {
  for (Call call :
       {Call::kDriveRoot, Call::kListDirectory, Call::kListDirectory, open, Call::kDescribe}) {
    steps.push_back({call, role, site, module});
  }
}

std::vector<ScriptStep> OpeningSteps(bool moduleExists) {
  std::vector<ScriptStep> steps = {
      {Call::kDriveRoot, Role::kDriveCheck, "open listing", Module::kUntouched}};
  AddOpen(steps, Call::kOpenEntry, Role::kOpenInput, "open listing", Module::kUntouched);
  steps.push_back({Call::kRead, Role::kRead, "read item 1", Module::kUntouched});
  steps.push_back({Call::kDriveRoot, Role::kDriveCheck, "open module", Module::kUntouched});
  if (moduleExists) {
    AddOpen(steps, Call::kOpenEntry, Role::kOpenOutput, "open module", Module::kUntouched);
    return steps;
  }
  // The module is missing: its last component is not found, so the open makes no host call.
  steps.push_back({Call::kDriveRoot, Role::kOpenOutput, "open module", Module::kUntouched});
  steps.push_back({Call::kListDirectory, Role::kOpenOutput, "open module", Module::kUntouched});
  steps.push_back({Call::kListDirectory, Role::kOpenOutput, "open module", Module::kUntouched});
  AddOpen(steps, Call::kCreateEntry, Role::kCreate, "open module", Module::kUntouched);
  steps.back().module = Module::kEmpty;  // what the handle is, asked once the file is made
  steps.push_back({Call::kClose, Role::kCloseCreated, "open module", Module::kEmpty});
  AddOpen(steps, Call::kOpenEntry, Role::kReopen, "open module", Module::kEmpty);
  return steps;
}

std::vector<ScriptStep> ClosingSteps(const char* site, bool moduleExists, bool readSinceOpen) {
  std::vector<ScriptStep> steps;
  const Module before = moduleExists ? Module::kUntouched : Module::kEmpty;
  // The cut: right after the open the length found then is known; after a read it is asked.
  if (readSinceOpen) steps.push_back({Call::kExtent, Role::kTruncate, site, before});
  if (moduleExists) steps.push_back({Call::kSetLength, Role::kTruncate, site, before});
  steps.push_back({Call::kWrite, Role::kWriteData, site, Module::kEmpty});
  steps.push_back({Call::kSeekToEnd, Role::kSeekToEnd, site, Module::kComplete});
  steps.push_back({Call::kClose, Role::kClose, site, Module::kComplete});
  steps.push_back({Call::kClose, Role::kClose, site, Module::kComplete});
  return steps;
}

Scenario CompleteRun(bool moduleExists) {
  Scenario scenario{moduleExists ? "OverAnOldModule" : "CompleteRun", true, moduleExists,
                    "close files", OpeningSteps(moduleExists)};
  for (const ScriptStep& step : ClosingSteps(scenario.closing, moduleExists, false)) {
    scenario.script.push_back(step);
  }
  return scenario;
}

// The listing lacks its end item: the run fails with error 62 at the read after the last export,
// and the files are closed on behalf of that read.
Scenario NoEndItem() {
  Scenario scenario{"NoEndItem", false, false, "read export", OpeningSteps(false)};
  scenario.script.push_back({Call::kRead, Role::kRead, "read export", Module::kComplete});
  for (const ScriptStep& step : ClosingSteps(scenario.closing, false, true)) {
    scenario.script.push_back(step);
  }
  return scenario;
}

// What a run ends with when a call in one role fails: the report's text; "" when the run goes on
// as without the failure; nullptr where no call in that role meets it.
struct Reports {
  const char* driveCheck = nullptr;
  const char* openInput = nullptr;
  const char* openOutput = nullptr;
  const char* create = nullptr;
  const char* reopen = nullptr;
  // A read, the cut, a write, the move to the end or a close, of a disk file.
  const char* transfer = nullptr;
};

// A failure as a host produces it: a DOS error code with the extended error the host leaves, a
// critical error, a short write, a handle whose file the host cannot tell, or no drive.
struct Failure {
  const char* name;
  std::optional<HostFailure> failure;
  Reports reports;
  bool shortWrite = false;
  bool identityUnknown = false;
  bool noDrive = false;  // the answer DOS gives for a name on no drive
};

// Every file of the run is a disk file, so a critical error is a disk error but for a
// write-protected disk and an unknown unit. An open that fails where DOS has no better meaning is
// "file not found" for input and "too many files" for output; a sharing or lock violation is
// "permission denied", but for a create.
const std::vector<Failure> kFailures = {
    {"FileNotFound",
     platform::DosError(2),
     {.openInput = "File not found",
      .openOutput = "",  // the module is created instead
      .create = "File not found",
      .reopen = "File not found",
      .transfer = "Path/File access error"}},
    {"PathNotFound",
     platform::DosError(3),
     {.openInput = "Path not found",
      .openOutput = "Path not found",
      .create = "Too many files",
      .reopen = "Too many files",
      .transfer = "Path/File access error"}},
    {"NoHandle",
     platform::DosError(4),
     {.openInput = "Too many files",
      .openOutput = "Too many files",
      .create = "Too many files",
      .reopen = "Too many files",
      .transfer = "Path/File access error"}},
    {"AccessDenied",
     platform::DosError(5),
     {.openInput = "Path/File access error",
      .openOutput = "Path/File access error",
      .create = "Path/File access error",
      .reopen = "Path/File access error",
      .transfer = "Path/File access error"}},
    {"SharingViolation",
     platform::DosError(5, 32),
     {.openInput = "Permission denied",
      .openOutput = "Permission denied",
      .create = "Path/File access error",
      .reopen = "Permission denied",
      .transfer = "Permission denied"}},
    {"NoDirectoryEntry",
     platform::DirectoryFull(),
     {.openInput = "Path/File access error",
      .openOutput = "Path/File access error",
      .create = "Too many files",
      .reopen = "Path/File access error",
      .transfer = "Path/File access error"}},
    {"GeneralFailure",
     platform::OpenGeneralFailure(),
     {.openInput = "File not found",
      .openOutput = "Too many files",
      .create = "Too many files",
      .reopen = "Too many files",
      .transfer = "Path/File access error"}},
    {"WriteProtected",
     platform::CriticalError(0x00),
     {.openInput = "Permission denied",
      .openOutput = "Permission denied",
      .create = "Permission denied",
      .reopen = "Permission denied",
      .transfer = "Permission denied"}},
    {"UnknownUnit",
     platform::CriticalError(0x01),
     {.openInput = "Device unavailable",
      .openOutput = "Device unavailable",
      .create = "Device unavailable",
      .reopen = "Device unavailable",
      .transfer = "Device unavailable"}},
    {"NotReady",
     platform::CriticalError(0x02),
     {.openInput = "Disk not ready",
      .openOutput = "Disk not ready",
      .create = "Disk not ready",
      .reopen = "Disk not ready",
      .transfer = "Disk not ready"}},
    {"UnknownMedia",
     platform::CriticalError(0x07),
     {.openInput = "Disk-media error",
      .openOutput = "Disk-media error",
      .create = "Disk-media error",
      .reopen = "Disk-media error",
      .transfer = "Disk-media error"}},
    {"CriticalGeneralFailure",
     platform::TransferGeneralFailure(),
     {.openInput = "Device I/O error",
      .openOutput = "Device I/O error",
      .create = "Device I/O error",
      .reopen = "Device I/O error",
      .transfer = "Device I/O error"}},
    {"ShortWrite", std::nullopt, {.transfer = "Disk full"}, true},
    // The names are left to decide, and they differ.
    {"IdentityUnknown",
     std::nullopt,
     {.openInput = "", .openOutput = "", .create = "", .reopen = ""},
     false,
     true},
    {"NoDrive",
     platform::DosError(3),
     {.driveCheck = "Device unavailable",
      .openInput = "Path not found",
      .openOutput = "Path not found",
      .create = "Too many files",
      .reopen = "Too many files"},
     false,
     false,
     true},
};

bool Applies(const Failure& failure, Call call) {
  if (failure.shortWrite) return call == Call::kWrite;
  if (failure.identityUnknown) return call == Call::kDescribe;
  return failure.noDrive == (call == Call::kDriveRoot);
}

FaultyHost::Fault FaultOf(const Failure& failure) {
  FaultyHost::Fault fault;
  fault.failure = failure.failure;
  if (failure.shortWrite) fault.shortBy = kShortBy;
  fault.identityUnknown = failure.identityUnknown;
  return fault;
}

// The report for failure of a call in role; "" when the run goes on as without it.
std::string ReportOf(Role role, const Failure& failure) {
  const Reports& reports = failure.reports;
  const char* report = nullptr;
  switch (role) {
    case Role::kDriveCheck:
      report = reports.driveCheck;
      break;
    case Role::kOpenInput:
      report = reports.openInput;
      break;
    case Role::kOpenOutput:
      report = reports.openOutput;
      break;
    case Role::kCreate:
      report = reports.create;
      break;
    case Role::kReopen:
      report = reports.reopen;
      break;
    case Role::kCloseCreated:
    case Role::kRead:
    case Role::kTruncate:
    case Role::kWriteData:
    case Role::kSeekToEnd:
    case Role::kClose:
      report = reports.transfer;
      break;
  }
  EXPECT_NE(report, nullptr) << "the table has no report for this role";
  return report == nullptr ? "" : report;
}

struct Outcome {
  int exitStatus = 0;
  std::string shown;                 // the output before the first report
  std::vector<std::string> reports;  // "text@position", in order
  std::string afterReports;          // the output after the last report
  std::optional<std::string> module;
  std::size_t openHandles = 0;
  std::vector<Call> log;
};

std::string Listing(const Scenario& scenario) {
  return support::Listing(kExports, scenario.endItem);
}

void Put(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

Outcome Convert(const Scenario& scenario, std::optional<FaultyHost::Nth> failingCall = std::nullopt,
                const Failure* failure = nullptr) {
  const support::TestDirectory drive("kavronel-sweep");
  std::filesystem::create_directories(drive.path() / "Temp");
  std::filesystem::create_directories(drive.path() / "LIBS");
  Put(drive.path() / support::kListingPath, Listing(scenario));
  const std::filesystem::path module = drive.path() / support::kModulePath;
  if (scenario.moduleExists) Put(module, kOldModule);

  const support::DriveVariable driveC('C', drive.path());
  FaultyHost host;
  if (failingCall) host.Inject(*failingCall, FaultOf(*failure));
  platform::DosFiles dos(host);
  support::FakeVideo video;
  support::FakeConsole console;
  runtime::Frame frame(dos, video, console);
  generator::ExportConversion conversion(frame.services());

  Outcome outcome;
  outcome.exitStatus = frame.Run(conversion);
  const std::string output = console.Output();
  const std::vector<support::Report> reports = support::ReportsIn(output);
  for (const support::Report& report : reports) {
    outcome.reports.push_back(report.text + "@" + report.position);
  }
  outcome.shown = output.substr(0, reports.empty() ? output.size() : reports.front().begin);
  outcome.afterReports = output.substr(reports.empty() ? output.size() : reports.back().end);
  if (std::filesystem::exists(module)) outcome.module = support::Read(module);
  outcome.openHandles = host.OpenHandles();
  outcome.log = host.Log();
  return outcome;
}

std::string TextOfReport(const std::string& report) { return report.substr(0, report.find('@')); }
std::string PositionOfReport(const std::string& report) {
  return report.substr(report.find('@') + 1);
}

void PrintTo(const Scenario& scenario, std::ostream* out) { *out << scenario.name; }

class FaultSweep : public ::testing::TestWithParam<Scenario> {};

TEST_P(FaultSweep, EveryFailureOfEveryCallEndsAsTheTablesSay) {
  const Scenario& scenario = GetParam();
  const Outcome clean = Convert(scenario);
  std::vector<Call> expectedLog;
  for (const ScriptStep& step : scenario.script) expectedLog.push_back(step.call);
  ASSERT_EQ(clean.log, expectedLog) << "the run makes the calls its script lists";

  // Each service call of the conversion reports at one position, and no two share one.
  std::map<std::string, std::string> positionOfSite;
  auto checkSite = [&](const std::string& site, const std::string& position) {
    auto [entry, added] = positionOfSite.emplace(site, position);
    EXPECT_EQ(entry->second, position) << "site " << site;
    if (!added) return;
    for (const auto& [other, otherPosition] : positionOfSite) {
      if (other != site) {
        EXPECT_NE(otherPosition, position) << site << " and " << other;
      }
    }
  };

  std::map<Call, std::size_t> made;  // the calls of each kind up to the step
  for (const ScriptStep& step : scenario.script) {
    const FaultyHost::Nth call{step.call, ++made[step.call]};
    for (const Failure& failure : kFailures) {
      if (!Applies(failure, step.call)) continue;
      SCOPED_TRACE(::testing::Message()
                   << scenario.name << ": " << call << " fails with " << failure.name);
      const Outcome outcome = Convert(scenario, call, &failure);
      EXPECT_EQ(outcome.openHandles, 0u) << "every handle is closed at the end";

      const std::string report = ReportOf(step.role, failure);
      if (report.empty()) {  // the failure was the way on: the run ends as it does without it
        EXPECT_EQ(outcome.exitStatus, clean.exitStatus);
        EXPECT_EQ(outcome.shown, clean.shown);
        EXPECT_EQ(outcome.reports, clean.reports);
        EXPECT_EQ(outcome.module, kModule);
        continue;
      }
      EXPECT_EQ(outcome.exitStatus, 255);
      // What was printed before the failure is all there, and the reports end the output.
      EXPECT_TRUE(clean.shown.starts_with(outcome.shown)) << outcome.shown;
      EXPECT_EQ(outcome.afterReports, "");
      // A failure while the files are closed after the end of the listing is a second report.
      std::vector<std::string> texts;
      if (!scenario.endItem && step.site == scenario.closing && step.role != Role::kRead) {
        texts.push_back("Input past end of file");
      }
      texts.push_back(report);
      ASSERT_EQ(outcome.reports.size(), texts.size()) << ::testing::PrintToString(outcome.reports);
      for (std::size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(TextOfReport(outcome.reports[i]), texts[i]);
        // The closing runs on behalf of the failed call: both reports name its site.
        checkSite(step.site, PositionOfReport(outcome.reports[i]));
      }

      std::optional<std::string> module;
      if (failure.shortWrite) {
        module = kModule.substr(0, kModule.size() - kShortBy);
      } else if (step.module == Module::kComplete) {
        module = kModule;
      } else if (step.module == Module::kEmpty) {
        module = "";
      } else if (scenario.moduleExists) {
        module = kOldModule;
      }
      EXPECT_EQ(outcome.module, module);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Scenarios, FaultSweep,
                         ::testing::Values(CompleteRun(false), CompleteRun(true), NoEndItem()),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace kavronel::textio
