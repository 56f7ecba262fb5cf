// Every Windows call the program makes, failed in turn at each of its occurrences, with the
// codes that fit it, in pair_seam.exe under Wine: the test build of pair.exe whose calls go
// through a seam that logs them (PAIR_SEAM_LOG) and fails the ones a plan names
// (PAIR_SEAM_PLAN). The list of calls comes from a clean run. The outcome of each case comes
// from the documented rules, written out below and in sweep_rules.h; never from what the
// program itself did. Each case also checks that the failure landed on its call, and which
// calls follow it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "harness/call_list.h"
#include "harness/files.h"
#include "harness/program_under_test.h"
#include "harness/scratch_directory.h"
#include "references/report_bytes.h"
#include "sweep/sweep_rules.h"

namespace pair::testing::sweep {
namespace {

using reference::NumberOfCode;

// The seam program is the one swept, which the Windows suites name beside pair.exe.
// NOLINTNEXTLINE(cert-err58-cpp): names a variable before any test runs, and cannot fail.
[[maybe_unused]] const bool kSweepsTheSeam = (NameProgramBy("PAIR_SEAM_EXECUTABLE"), true);

// Windows codes the cases use.
constexpr std::uint32_t kNoCode = 0;
constexpr std::uint32_t kErrorAccessDenied = 5;
constexpr std::uint32_t kErrorInvalidHandle = 6;
constexpr std::uint32_t kErrorSharingViolation = 32;
constexpr std::uint32_t kErrorHandleEof = 38;
constexpr std::uint32_t kErrorBrokenPipe = 109;
constexpr std::uint32_t kErrorDiskFull = 112;
constexpr std::uint32_t kErrorOperationAborted = 995;
constexpr std::uint32_t kLowByteZero = 256;       // reported as 255, never as success
constexpr std::uint32_t kAboveAByte = 1392;       // ERROR_FILE_CORRUPT, reported as 112
constexpr std::uint32_t kNamedByNothing = 12345;  // reported as 57
// What the layer gives for a failed call that left no code.
constexpr std::uint32_t kErrorGenFailure = 31;

// A scenario, and the plan that every run of it starts with: a failure that is part of the
// scenario itself, such as a write-out that moves part of the count and then fails.
struct WindowsScenario {
  Scenario files;
  const char* basePlan;
};

void PrintTo(const WindowsScenario& scenario, std::ostream* out) { *out << scenario.files.name; }

const WindowsScenario kScenarios[] = {
    {{"FilesOnDisk", "2147483647\r\n", kOldOutput.c_str(), false, 0, 0, "46475828386\r\n"}, ""},
    {{"OutputOnADevice", "1000", nullptr, true, 0, 0, nullptr}, ""},
    {{"InvalidInput", "abc", kOldOutput.c_str(), false, 106, 2, kOldOutput.c_str()}, ""},
    // The write-out moves 5 of the 13 bytes and fails with 112: the file is cut back to
    // empty, and these cases sweep the cut-back and the report after it.
    {{"APartialWriteOut", "2147483647\r\n", kOldOutput.c_str(), false, 112, 6, ""},
     "WriteFile:1:112:5"},
};

// The calls that never fail, and are not swept.
bool NeverFails(const TracedCall& call) {
  return call.name == "GetLastError" || call.name == "ExitProcess";
}

// The step of each call, by the file its handle is of: the seam shows a handle by the name it
// was opened with, and the standard output's as "stdout".
std::vector<Step> Steps(const std::vector<TracedCall>& calls) {
  std::vector<Step> steps;
  Step step = Step::kOpenInput;
  for (const TracedCall& call : calls) {
    const std::string target = call.FirstArgument();
    if (call.name == "CreateFileA") {
      step = target == "\"pair.in\"" ? Step::kOpenInput : Step::kCreateOutput;
    } else if (call.name == "GetStdHandle" || target == "stdout") {
      step = Step::kReport;
    } else if (call.name == "ReadFile") {
      step = Step::kReadLimit;
    } else if (call.name == "WriteFile") {
      step = Step::kWriteCount;
    } else if (call.name == "CloseHandle" && target == "pair.in") {
      step = Step::kCloseInput;
    } else if (call.name == "CloseHandle" && target == "pair.out" && step == Step::kWriteCount) {
      step = Step::kCloseOutput;
    }
    steps.push_back(step);
  }
  return steps;
}

// The codes that fit each call: every call gets the ones any failure can give, and the ones
// that mean something there.
std::vector<std::uint32_t> CodesFor(const TracedCall& call) {
  std::vector<std::uint32_t> codes = {kErrorAccessDenied, kErrorInvalidHandle, kLowByteZero,
                                      kAboveAByte,        kNamedByNothing,     kNoCode};
  if (call.name == "CreateFileA") {
    codes.push_back(kErrorSharingViolation);
  } else if (call.name == "ReadFile") {
    codes.insert(codes.end(), {kErrorHandleEof, kErrorBrokenPipe, kErrorOperationAborted});
  } else if (call.name == "WriteFile") {
    codes.insert(codes.end(), {kErrorDiskFull, kErrorBrokenPipe, kErrorOperationAborted});
  } else if (call.name == "CloseHandle") {
    codes.push_back(kErrorOperationAborted);
  } else if (call.name == "SetFilePointerEx" || call.name == "SetEndOfFile") {
    codes.push_back(kErrorDiskFull);
  }
  return codes;
}

// The number a failure with `code` is reported as; a call that fails without a code counts as
// a general failure.
std::uint32_t NumberFor(std::uint32_t code) {
  return NumberOfCode(code == kNoCode ? kErrorGenFailure : code);
}

// What reaches "pair.out" of the count before the planned failure of APartialWriteOut: the
// 5 bytes its plan moves.
const std::string kFragment = std::string("46475828386\r\n").substr(0, 5);

// The documented outcome of call `index` of the clean run failing with `code`.
Expected Expect(const WindowsScenario& windowsScenario, const std::vector<TracedCall>& calls,
                const std::vector<Step>& steps, std::size_t index, std::uint32_t code) {
  const Scenario& scenario = windowsScenario.files;
  const TracedCall& call = calls[index];
  const Step step = steps[index];
  if (step == Step::kReport) {
    // A part of the report whose handle cannot be had, or whose write fails, is left out.
    const std::size_t write = call.name == "GetStdHandle" ? index + 1 : index;
    return ReportWriteFails(scenario, calls, steps, write, false);
  }
  std::uint32_t number = NumberFor(code);
  const char* output = OutputAfter(scenario, step);
  switch (step) {
    case Step::kReadLimit: {
      // A broken pipe is the end of the file: the limit is what was read before it, which
      // here is the whole word when the failing read is not the first.
      const bool first = index == 0 || steps[index - 1] != Step::kReadLimit;
      if (code == kErrorBrokenPipe) {
        if (!first) {
          return CleanOutcome(scenario);
        }
        // No word at all: the limit 0.
        return {0, "", FilesAfter(scenario, "0\r\n")};
      }
      // A word read in part that is no number stays error 106.
      if (!first && scenario.status == 106) {
        number = 106;
      }
      break;
    }
    case Step::kCreateOutput:
      // A file of no type: created or truncated, then closed, with 105.
      if (call.name == "GetFileType") {
        number = 105;
        output = "";
      }
      break;
    case Step::kWriteCount:
      if (windowsScenario.basePlan[0] != '\0') {
        // The cut-back after the planned failure fails too: the part that reached the file
        // stays, and the number is the write-out's.
        number = scenario.status;
        output = kFragment.c_str();
      }
      break;
    default:
      break;
  }
  return FailureIn(scenario, step, number, output, false);
}

// The calls after call `index`, by name and first argument, those that never fail left out
// but the exit: what the program does after a failure is fixed by the documented rules.
std::vector<std::string> CallsAfter(const std::vector<TracedCall>& calls, std::size_t index) {
  std::vector<std::string> after;
  for (std::size_t k = index + 1; k < calls.size(); ++k) {
    if (calls[k].name != "GetLastError") {
      after.push_back(calls[k].name + " " + calls[k].FirstArgument());
    }
  }
  return after;
}

// The calls a run makes after a failure that stops it with `status`: the close of a file of
// no type, the cut-back of a write-out that moved bytes, then the report in two parts, each
// to the handle fetched anew, and the exit.
std::vector<std::string> CallsAfterAStop(const TracedCall& failed, bool cutBack,
                                         std::uint32_t status) {
  std::vector<std::string> after;
  if (failed.name == "GetFileType") {
    after.emplace_back("CloseHandle pair.out");
  }
  if (cutBack) {
    after.insert(after.end(), {"SetFilePointerEx pair.out", "SetEndOfFile pair.out"});
  }
  after.insert(after.end(), {"GetStdHandle STD_OUTPUT_HANDLE", "WriteFile stdout",
                             "GetStdHandle STD_OUTPUT_HANDLE", "WriteFile stdout",
                             "ExitProcess " + std::to_string(status)});
  return after;
}

// The calls that must follow call `index` of the clean run when it fails as `expected` says.
// A failure that leaves the outcome as it was changes nothing after it either; a failure
// that stops the run is followed by the report; a part of the report whose handle cannot be
// had is not written; a cut-back stops at its first failing call; nothing is read after a
// broken pipe.
std::vector<std::string> ExpectedCallsAfter(const std::vector<TracedCall>& calls,
                                            const std::vector<Step>& steps, std::size_t index,
                                            const Expected& expected, const Expected& clean) {
  std::vector<std::string> after = CallsAfter(calls, index);
  const TracedCall& call = calls[index];
  if (expected.status == 0 && clean.status != 0) {
    // A broken pipe at the first read of a word that is no number: the limit 0, counted and
    // written as by any good run.
    return {"CloseHandle pair.in", "CreateFileA \"pair.out\"", "GetFileType pair.out",
            "WriteFile pair.out",  "CloseHandle pair.out",     "ExitProcess 0"};
  }
  if (call.name == "ReadFile" && expected.status == clean.status) {
    // A broken pipe is the end of the file: nothing more is read.
    std::erase(after, "ReadFile pair.in");
  } else if (call.name == "GetStdHandle" && !after.empty()) {
    after.erase(after.begin());  // its WriteFile
  } else if (call.name == "SetFilePointerEx" && !after.empty()) {
    after.erase(after.begin());  // the SetEndOfFile
  } else if (steps[index] != Step::kReport && call.name != "SetEndOfFile" &&
             (expected.status != clean.status || expected.standardOutput != clean.standardOutput)) {
    after = CallsAfterAStop(call, false, expected.status);
  }
  return after;
}

class WindowsSweep : public ::testing::TestWithParam<WindowsScenario> {
 protected:
  // A run of the test build in a fresh directory prepared for the scenario, with `plan`
  // after the scenario's own; its outcome, its directory afterwards and the calls it logged.
  struct SeamRun {
    Outcome outcome;
    std::map<std::string, std::string> files;
    std::vector<TracedCall> calls;
  };

  static SeamRun RunWithPlan(const WindowsScenario& scenario, const std::string& plan) {
    const ScratchDirectory directory;
    const ScratchDirectory logDirectory;
    Prepare(scenario.files, directory.path());
    std::string fullPlan = scenario.basePlan;
    if (!plan.empty()) {
      fullPlan += (fullPlan.empty() ? "" : ",") + plan;
    }
    const std::string log = (logDirectory / "calls").string();
    std::vector<std::string> environment = {"PAIR_SEAM_LOG=" + log};
    if (!fullPlan.empty()) {
      environment.push_back("PAIR_SEAM_PLAN=" + fullPlan);
    }
    SeamRun run;
    run.outcome = RunProgram(directory.path(),
                             {.environment = environment, .timeOut = std::chrono::seconds(60)});
    run.files = DirectoryEntries(directory.path());
    run.calls = ParseCalls(ReadFile(log));
    return run;
  }
};

TEST_P(WindowsSweep, EveryCallFailsInTurn) {
  if (Runner() != RunnerKind::kWine) {
    GTEST_SKIP() << "not under Wine: the test presets of the Windows builds run the sweep";
  }
  const WindowsScenario& scenario = GetParam();
  const SeamRun clean = RunWithPlan(scenario, "");
  ASSERT_TRUE(CleanRunAsDocumented(scenario.files, clean.outcome, clean.files));
  const Expected cleanExpected = CleanOutcome(scenario.files);
  ASSERT_FALSE(clean.calls.empty()) << "the seam logged no call";
  ASSERT_EQ(clean.calls.back().name, "ExitProcess");
  const std::vector<Step> steps = Steps(clean.calls);

  // The calls of a scenario with a planned failure are swept from just after it: those before
  // it are the plain scenario's.
  std::size_t first = 0;
  if (scenario.basePlan[0] != '\0') {
    const auto planned = std::find_if(clean.calls.begin(), clean.calls.end(),
                                      [](const TracedCall& call) { return call.Injected(); });
    ASSERT_NE(planned, clean.calls.end()) << "the scenario's own failure did not happen";
    first = static_cast<std::size_t>(planned - clean.calls.begin()) + 1;
    // A write-out that moved part of the count is cut back, before anything else.
    EXPECT_EQ(CallsAfter(clean.calls, first - 1),
              CallsAfterAStop(*planned, true, scenario.files.status))
        << "after " << planned->line;
  }

  SweepEachCall<std::uint32_t>(
      clean.calls, first,
      [&](std::size_t index) {
        return NeverFails(clean.calls[index]) ? std::vector<std::uint32_t>{}
                                              : CodesFor(clean.calls[index]);
      },
      [&](std::size_t index, std::size_t occurrence, const std::uint32_t& code) {
        const TracedCall& call = clean.calls[index];
        const std::string plan =
            call.name + ":" + std::to_string(occurrence) + ":" + std::to_string(code);
        const std::string what = CaseName(scenario.files, call, index, plan);
        const Expected expected = Expect(scenario, clean.calls, steps, index, code);
        const SeamRun run = RunWithPlan(scenario, plan);
        if (CheckCase(what, run.outcome, run.files, run.calls, index, call, expected)) {
          // What follows the failure, which the documented rules fix exactly.
          EXPECT_EQ(CallsAfter(run.calls, index),
                    ExpectedCallsAfter(clean.calls, steps, index, expected, cleanExpected))
              << what;
        }
      });
}

INSTANTIATE_TEST_SUITE_P(Scenarios, WindowsSweep, ::testing::ValuesIn(kScenarios),
                         [](const ::testing::TestParamInfo<WindowsScenario>& param) {
                           return std::string(param.param.files.name);
                         });

}  // namespace
}  // namespace pair::testing::sweep
