// Every platform call of a whole conversion, made to fail in turn in every way the host can fail
// it. What each run must give is worked out from the error tables of the text files: the report
// or reports, the exit status, and what the module holds.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "generator/export_conversion.h"
#include "runtime/frame.h"
#include "support/fake_console.h"
#include "support/fake_dos.h"
#include "support/fake_video.h"
#include "support/listing.h"
#include "support/report.h"
#include "textio/run_time_error.h"

namespace kavronel::textio {
namespace {

using support::FakeDos;
using Call = FakeDos::Call;
using platform::DosAnswer;

const std::string kModuleName(support::kModuleDosName);
const std::vector<std::string> kExports = {"1    0   AddNumbers  (A000)",
                                           "2    1   MulNumbers  (A010)"};
const std::string kModule = support::Module({"AddNumbers", "MulNumbers"});
const std::string kOldModule = std::string(700, 'o');
constexpr std::uint16_t kShortBy = 10;  // bytes a short write leaves unwritten

// What a call of the run does, which decides the error that its failure gives.
enum class Role {
  kDriveCheck,    // the free-space test of a name
  kOpenInput,     // opening the listing
  kOpenOutput,    // opening the module; "file not found" leads on to its creation
  kCreate,        // creating the missing module
  kCloseCreated,  // closing the handle the creation gave
  kReopen,        // opening the created module
  kIdentify,      // asking which file a handle reaches, to refuse a second name of one file
  kDeviceInfo,    // asking whether the handle is a character device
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

std::vector<ScriptStep> OpeningSteps(bool moduleExists) {
  std::vector<ScriptStep> steps = {
      {Call::kFreeSpace, Role::kDriveCheck, "open listing", Module::kUntouched},
      {Call::kOpen, Role::kOpenInput, "open listing", Module::kUntouched},
      {Call::kGetDeviceInformation, Role::kDeviceInfo, "open listing", Module::kUntouched},
      {Call::kRead, Role::kRead, "read item 1", Module::kUntouched},
      {Call::kFreeSpace, Role::kDriveCheck, "open module", Module::kUntouched},
      {Call::kOpen, Role::kOpenOutput, "open module", Module::kUntouched}};
  if (!moduleExists) {
    steps.push_back({Call::kCreate, Role::kCreate, "open module", Module::kUntouched});
    steps.push_back({Call::kClose, Role::kCloseCreated, "open module", Module::kEmpty});
    steps.push_back({Call::kOpen, Role::kReopen, "open module", Module::kEmpty});
  }
  // The module's handle, then the listing's.
  const Module opened = moduleExists ? Module::kUntouched : Module::kEmpty;
  steps.push_back({Call::kIdentify, Role::kIdentify, "open module", opened});
  steps.push_back({Call::kIdentify, Role::kIdentify, "open module", opened});
  steps.push_back({Call::kGetDeviceInformation, Role::kDeviceInfo, "open module",
                   moduleExists ? Module::kUntouched : Module::kEmpty});
  return steps;
}

std::vector<ScriptStep> ClosingSteps(const char* site, bool moduleExists) {
  return {{Call::kWrite, Role::kTruncate, site, moduleExists ? Module::kUntouched : Module::kEmpty},
          {Call::kWrite, Role::kWriteData, site, Module::kEmpty},
          {Call::kSeekToEnd, Role::kSeekToEnd, site, Module::kComplete},
          {Call::kClose, Role::kClose, site, Module::kComplete},
          {Call::kClose, Role::kClose, site, Module::kComplete}};
}

Scenario CompleteRun(bool moduleExists) {
  Scenario scenario{moduleExists ? "OverAnOldModule" : "CompleteRun", true, moduleExists,
                    "close files", OpeningSteps(moduleExists)};
  for (const ScriptStep& step : ClosingSteps(scenario.closing, moduleExists)) {
    scenario.script.push_back(step);
  }
  return scenario;
}

// The listing lacks its end item: the run fails with error 62 at the read after the last export,
// and the files are closed on behalf of that read.
Scenario NoEndItem() {
  Scenario scenario{"NoEndItem", false, false, "read export", OpeningSteps(false)};
  scenario.script.push_back({Call::kRead, Role::kRead, "read export", Module::kComplete});
  for (const ScriptStep& step : ClosingSteps(scenario.closing, false)) {
    scenario.script.push_back(step);
  }
  return scenario;
}

// A failure as the host produces it: a DOS error code with the extended error the host leaves,
// a critical error, or a short write.
struct Failure {
  const char* name;
  DosAnswer answer;
  std::optional<std::uint16_t> extendedError;
  bool shortWrite = false;
};

const std::vector<Failure> kFailures = {
    {"FileNotFound", DosAnswer::Failed(2), 2},
    {"PathNotFound", DosAnswer::Failed(3), 3},
    {"NoHandle", DosAnswer::Failed(4), 4},
    {"AccessDenied", DosAnswer::Failed(5), 5},
    {"SharingViolation", DosAnswer::Failed(5), 32},
    {"NoDirectoryEntry", DosAnswer::Failed(5), 82},
    {"GeneralFailure", DosAnswer::Failed(31), 31},
    {"WriteProtected", DosAnswer::Critical(0x00, false), 19},
    {"UnknownUnit", DosAnswer::Critical(0x01, false), 20},
    {"NotReady", DosAnswer::Critical(0x02, true), 21},
    {"UnknownMedia", DosAnswer::Critical(0x07, true), 26},
    {"DiskGeneralFailure", DosAnswer::Critical(0x0C, true), 31},
    {"ShortWrite", DosAnswer::Ok(), std::nullopt, true},
};

bool Applies(const Failure& failure, Role role) {
  return !failure.shortWrite || role == Role::kWriteData;
}

// The critical-error table.
std::uint16_t CriticalErrorOf(const DosAnswer& answer) {
  switch (answer.value) {
    case 0x00:
      return kPermissionDenied;
    case 0x01:
      return kDeviceUnavailable;
    case 0x02:
      return answer.diskError ? kDiskNotReady : kDeviceTimeout;
    case 0x07:
      return answer.diskError ? kDiskMediaError : kDeviceIoError;
    default:
      return kDeviceIoError;
  }
}

bool Sharing(const Failure& failure) {
  return failure.extendedError == 32 || failure.extendedError == 33;
}

// The run-time error for failure of a call in role; none when the run goes on as without it.
std::optional<std::uint16_t> ErrorOf(Role role, const Failure& failure) {
  // An identity the host cannot tell leaves the names to decide, and they differ.
  if (role == Role::kIdentify) return std::nullopt;
  if (failure.shortWrite) return kDiskFull;
  if (failure.answer.status == platform::DosStatus::kCritical) {
    return Sharing(failure) ? kPermissionDenied : CriticalErrorOf(failure.answer);
  }
  const std::uint16_t code = failure.answer.value;
  const std::uint16_t accessDenied = Sharing(failure) ? kPermissionDenied : kPathFileAccessError;
  switch (role) {
    case Role::kDriveCheck:
      return kDeviceUnavailable;
    case Role::kOpenInput:
    case Role::kOpenOutput:
      if (code == 2) {
        if (role == Role::kOpenOutput) return std::nullopt;  // the module is created instead
        return kFileNotFound;
      }
      if (code == 3) return kPathNotFound;
      if (code == 4) return kTooManyFiles;
      if (code == 5) return accessDenied;
      return role == Role::kOpenInput ? kFileNotFound : kTooManyFiles;
    case Role::kCreate:
      if (code == 5) {
        return !failure.extendedError || failure.extendedError == 82 ? kTooManyFiles
                                                                     : kPathFileAccessError;
      }
      return code == 2 ? kFileNotFound : kTooManyFiles;
    case Role::kReopen:
      if (code == 5) return accessDenied;
      return code == 2 ? kFileNotFound : kTooManyFiles;
    case Role::kDeviceInfo:
      return kDeviceIoError;
    default:  // read, write, seek and close of a disk file
      return accessDenied;
  }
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

Outcome Convert(const Scenario& scenario, std::optional<FakeDos::Nth> failingCall = std::nullopt,
                const Failure* failure = nullptr) {
  FakeDos dos;
  dos.AddFile(std::string(support::kListingDosName), Listing(scenario));
  dos.AddDirectory("C:\\LIBS");
  if (scenario.moduleExists) dos.AddFile(kModuleName, kOldModule);
  if (failingCall) {
    if (failure->shortWrite) {
      dos.ShortenWrite(failingCall->occurrence, kShortBy);
    } else {
      dos.FailCall(*failingCall, failure->answer, failure->extendedError);
    }
  }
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
  outcome.module = dos.Contents(kModuleName);
  outcome.openHandles = dos.OpenHandles();
  outcome.log = dos.Log();
  return outcome;
}

std::string TextOf(std::uint16_t number) {
  static const std::map<std::uint16_t, std::string> kTexts = {
      {kDeviceTimeout, "Device timeout"},
      {kDeviceFault, "Device fault"},
      {kOutOfPaper, "Out of paper"},
      {kFileNotFound, "File not found"},
      {kDeviceIoError, "Device I/O error"},
      {kDiskFull, "Disk full"},
      {kInputPastEndOfFile, "Input past end of file"},
      {kTooManyFiles, "Too many files"},
      {kDeviceUnavailable, "Device unavailable"},
      {kPermissionDenied, "Permission denied"},
      {kDiskNotReady, "Disk not ready"},
      {kDiskMediaError, "Disk-media error"},
      {kPathFileAccessError, "Path/File access error"},
      {kPathNotFound, "Path not found"}};
  return kTexts.at(number);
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
    const FakeDos::Nth call{step.call, ++made[step.call]};
    for (const Failure& failure : kFailures) {
      if (!Applies(failure, step.role)) continue;
      SCOPED_TRACE(::testing::Message()
                   << scenario.name << ": " << call << " fails with " << failure.name);
      const Outcome outcome = Convert(scenario, call, &failure);
      EXPECT_EQ(outcome.openHandles, 0u) << "every handle is closed at the end";

      const std::optional<std::uint16_t> error = ErrorOf(step.role, failure);
      if (!error) {  // the failure was the way on: the run ends as it does without it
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
        texts.push_back(TextOf(kInputPastEndOfFile));
      }
      texts.push_back(TextOf(*error));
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
