#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>

#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

#include "harness/call_list.h"
#include "harness/child_process.h"

// What the sweeps of the POSIX and the Windows layer share: the scenarios' files, the steps of
// a run with their locations, and the documented outcome of a failure in each step. Each
// sweep classifies the calls of its own system; the outcomes come from the rules written
// here, never from what the program did.
namespace pair::testing::sweep {

// The files before a run, and what the documented behaviour makes of them when nothing fails.
struct Scenario {
  const char* name;
  const char* input;
  const char* oldOutput;  // nullptr: no "pair.out" before the run
  bool outputIsDevice;    // "pair.out" is a symbolic link to /dev/null
  std::uint32_t status;
  std::uint32_t location;  // 0: no report
  const char* output;      // "pair.out" afterwards, when it is a file
};

// The steps of a run, in the order the program takes them; each failure of a call made
// inside a step is checked at the step's location.
enum class Step {
  kRuntimeStartUp,  // the C runtime's start-up before main: not the program's calls
  kStartUp,         // the POSIX signal set-up; a failure ends the run with 255 and no report
  kOpenInput,       // location 1
  kReadLimit,       // location 2
  kCloseInput,      // location 3
  kCreateOutput,    // location 4
  kWriteCount,      // location 5 on a device, 6 on disk, where the write-out waits for the close
  kCloseOutput,     // location 6
  kReport,          // the report's writes: a failure there is ignored
  kCoverageCounts,  // the coverage build's runtime writing its counts at the exit
};

// The location a failure in `step` is reported at.
std::uint32_t LocationOf(Step step, const Scenario& scenario);

struct Expected {
  std::uint32_t status;
  std::string standardOutput;
  // The directory afterwards: each file by name with what it holds ("-> target" for a link).
  std::map<std::string, std::string> files;
};

void Prepare(const Scenario& scenario, const std::filesystem::path& directory);

// The directory after a run that leaves "pair.out" holding `output` (nothing: absent).
std::map<std::string, std::string> FilesAfter(const Scenario& scenario, const char* output);

Expected CleanOutcome(const Scenario& scenario);

// What "pair.out" holds after a failure in `step`, by the rules both layers share: as it was
// when the failure is on the input side or at its creation, empty after a write-out that
// moved nothing, and the whole count when only its close failed.
const char* OutputAfter(const Scenario& scenario, Step step);

// A failure with `number` in `step`, which leaves "pair.out" holding `output`: the report of
// the step's location, unless `reportFails`, when every write of it fails too and is ignored.
Expected FailureIn(const Scenario& scenario, Step step, std::uint32_t number, const char* output,
                   bool reportFails);

// A clean run's outcome with report write `index` failing (and with `persistent` every later
// report write too): what reached standard output by the writes that did not fail, each
// having moved what its clean twin moved. The status still carries the number.
Expected ReportWriteFails(const Scenario& scenario, const std::vector<TracedCall>& calls,
                          const std::vector<Step>& steps, std::size_t index, bool persistent);

// Whether a clean run of `scenario` (no failure but the scenario's own) ended as documented:
// its status, its report and its directory.
::testing::AssertionResult CleanRunAsDocumented(const Scenario& scenario, const Outcome& outcome,
                                                const std::map<std::string, std::string>& files);

// The name of a case in its findings: the scenario, the call as the clean run made it, its
// index, and the failure made of it.
std::string CaseName(const Scenario& scenario, const TracedCall& call, std::size_t index,
                     const std::string& failure);

// Checks one case of a sweep: the run ended, its failure landed on call `index` as the clean
// run made it (`intended`), and its status, report and directory are as expected. Each finding
// is reported under `what`, and the sweep goes on; false when the run is no case at all,
// because it did not end or its failure missed.
bool CheckCase(const std::string& what, const Outcome& outcome,
               const std::map<std::string, std::string>& files,
               const std::vector<TracedCall>& calls, std::size_t index, const TracedCall& intended,
               const Expected& expected);

// The index of a call among the calls of its name in the whole list, from 1, as strace's
// when= counts them.
std::size_t Occurrence(const std::vector<TracedCall>& calls, std::size_t index);

// Sweeps the calls of a clean run from `first` on: each failure that `failuresFor` gives for a
// call (none for a call that is not swept) is made in turn by `runCase`, with the call's
// index and its occurrence. A sweep that makes no case fails.
template <typename Failure>
void SweepEachCall(
    const std::vector<TracedCall>& calls, std::size_t first,
    const std::function<std::vector<Failure>(std::size_t index)>& failuresFor,
    const std::function<void(std::size_t index, std::size_t occurrence, const Failure&)>& runCase) {
  std::size_t cases = 0;
  for (std::size_t index = first; index < calls.size(); ++index) {
    for (const Failure& failure : failuresFor(index)) {
      runCase(index, Occurrence(calls, index), failure);
      ++cases;
    }
  }
  EXPECT_GT(cases, 0U) << "no call was swept";
}

}  // namespace pair::testing::sweep
