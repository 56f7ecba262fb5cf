/*
 * Turns the documented rules into the expected outcome of each sweep case and checks a run against
 * it. CleanOutcome is the baseline of a scenario; FailureIn and ReportWriteFails derive a
 * failure's outcome from it, with OutputAfter choosing what "pair.out" holds and LocationOf the
 * report's location. CheckCase first confirms that the failure landed on the intended call, and
 * only then compares status, standard output and files.
 */
#include "sweep/sweep_rules.h"

#include <gtest/gtest.h>

#include "harness/files.h"
#include "references/report_bytes.h"

namespace pair::testing::sweep {

namespace fs = std::filesystem;
using reference::ReportBytes;

std::uint32_t LocationOf(Step step, const Scenario& scenario) {
  switch (step) {
    case Step::kOpenInput:
      return 1;
    case Step::kReadLimit:
      return 2;
    case Step::kCloseInput:
      return 3;
    case Step::kCreateOutput:
      return 4;
    case Step::kWriteCount:
      return scenario.outputIsDevice ? 5 : 6;
    case Step::kCloseOutput:
      return 6;
    // The start-up, report and coverage steps have no location: asking for one records a non-fatal
    // test failure and yields 0.
    default:
      ADD_FAILURE() << "no location for a failure in step " << static_cast<int>(step);
      return 0;
  }
}

void Prepare(const Scenario& scenario, const fs::path& directory) {
  WriteFile(directory / "pair.in", scenario.input);
  if (scenario.outputIsDevice) {
    // No old content is written when the output is a device; "pair.out" is only the link.
    fs::create_symlink("/dev/null", directory / "pair.out");
  } else if (scenario.oldOutput != nullptr) {
    WriteFile(directory / "pair.out", scenario.oldOutput);
  }
}

std::map<std::string, std::string> FilesAfter(const Scenario& scenario, const char* output) {
  std::map<std::string, std::string> files = {{"pair.in", scenario.input}};
  // The link stays whatever `output` says, since writes to it go to /dev/null.
  if (scenario.outputIsDevice) {
    files["pair.out"] = "-> /dev/null";
  } else if (output != nullptr) {
    files["pair.out"] = output;
  }
  return files;
}

Expected CleanOutcome(const Scenario& scenario) {
  // Location 0 means the clean run reports nothing; InvalidInput, with status 106 at location 2,
  // expects the report.
  return {scenario.status,
          scenario.location == 0 ? "" : ReportBytes(scenario.status, scenario.location),
          FilesAfter(scenario, scenario.output)};
}

const char* OutputAfter(const Scenario& scenario, Step step) {
  switch (step) {
    case Step::kWriteCount:
      // Any failure while writing the count expects an empty file, however much of it had gone
      // out.
      return "";
    case Step::kCloseOutput:
      return scenario.output;
    default:
      // Every other step keeps the old content, or no file when oldOutput is nullptr.
      return scenario.oldOutput;
  }
}

Expected FailureIn(const Scenario& scenario, Step step, std::uint32_t number, const char* output,
                   bool reportFails) {
  const std::uint32_t location = LocationOf(step, scenario);
  // With reportFails, standard output is expected empty while the status still carries the number.
  return {number, reportFails ? "" : ReportBytes(number, location), FilesAfter(scenario, output)};
}

Expected ReportWriteFails(const Scenario& scenario, const std::vector<TracedCall>& calls,
                          const std::vector<Step>& steps, std::size_t index, bool persistent) {
  // The clean run's report is the source of the bytes, and standard output is rebuilt from its
  // pieces.
  Expected expected = CleanOutcome(scenario);
  const std::string report = expected.standardOutput;
  expected.standardOutput.clear();
  std::size_t position = 0;
  for (std::size_t k = 0; k < calls.size(); ++k) {
    // Only the report's writes made by the same call as the failed one take part.
    if (steps[k] != Step::kReport || calls[k].name != calls[index].name) {
      continue;
    }
    const auto size = static_cast<std::size_t>(calls[k].ResultNumber());
    // Earlier writes land and the failed one is lost; later ones land only when the failure is
    // single. With clean writes of 30 and 2 bytes and a single failure on the first, only bytes 30
    // and 31 are expected.
    if (k < index || (k > index && !persistent)) {
      expected.standardOutput += report.substr(position, size);
    }
    // The position moves past each write, even a dropped one, so that later pieces come from the
    // right offset.
    position += size;
  }
  return expected;
}

::testing::AssertionResult CleanRunAsDocumented(const Scenario& scenario, const Outcome& outcome,
                                                const std::map<std::string, std::string>& files) {
  const Expected expected = CleanOutcome(scenario);
  // A run that did not exit normally fails at once, its standard error shown.
  if (!outcome.exited || outcome.status != static_cast<int>(expected.status)) {
    return ::testing::AssertionFailure()
           << "the clean run ended with " << outcome.status << ", not " << expected.status << ": "
           << outcome.standardError;
  }
  if (outcome.standardOutput != expected.standardOutput) {
    return ::testing::AssertionFailure()
           << "the clean run wrote \"" << outcome.standardOutput << "\" to standard output";
  }
  // The maps are compared whole, so an extra file also fails.
  if (files != expected.files) {
    return ::testing::AssertionFailure() << "the clean run left other files";
  }
  return ::testing::AssertionSuccess();
}

std::string CaseName(const Scenario& scenario, const TracedCall& call, std::size_t index,
                     const std::string& failure) {
  return std::string(scenario.name) + ": " + call.line + " (call " + std::to_string(index) +
         ") under " + failure;
}

bool CheckCase(const std::string& what, const Outcome& outcome,
               const std::map<std::string, std::string>& files,
               const std::vector<TracedCall>& calls, std::size_t index, const TracedCall& intended,
               const Expected& expected) {
  if (!outcome.exited) {
    const char* why = outcome.finished ? "killed by a signal" : "no end within the time-out";
    ADD_FAILURE() << what << ": " << why << "; " << outcome.standardError;
    return false;
  }
  // The failed call must have the clean call's name and first argument; otherwise the trace
  // drifted, and the findings would judge the wrong case.
  if (index >= calls.size() || !calls[index].Injected() || calls[index].name != intended.name ||
      calls[index].FirstArgument() != intended.FirstArgument()) {
    ADD_FAILURE() << what << ": the failure did not land on that call";
    return false;
  }
  // EXPECT rather than ASSERT: every difference of one case is reported and the sweep goes on.
  EXPECT_EQ(outcome.status, static_cast<int>(expected.status)) << what;
  EXPECT_EQ(outcome.standardOutput, expected.standardOutput) << what;
  EXPECT_EQ(files, expected.files) << what;
  return true;
}

std::size_t Occurrence(const std::vector<TracedCall>& calls, std::size_t index) {
  std::size_t occurrence = 0;
  // Counts up to and including `index`: for open, read, open, index 2 gives 2.
  for (std::size_t k = 0; k <= index; ++k) {
    if (calls[k].name == calls[index].name) {
      ++occurrence;
    }
  }
  return occurrence;
}

}  // namespace pair::testing::sweep
