// Every system call the real program makes, failed in turn under strace at each of its
// occurrences, with the errnos that can happen there. The list of calls comes from a clean
// traced run, so that a new call is swept without editing this test. The outcome of each
// case comes from the errnos of the manual page's EXIT STATUS and from the documented behaviour of
// each call, written out below and in sweep_rules.h; never from what the program itself did.

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "docs/error_table.h"
#include "harness/files.h"
#include "harness/scratch_directory.h"
#include "harness/traced_run.h"
#include "references/report_bytes.h"
#include "sweep/sweep_rules.h"

namespace pair::testing::sweep {
namespace {

// A scenario of the sweep, and whether the run starts with standard input closed, so that
// every data file is first opened onto descriptor 0 and moved.
struct PosixScenario {
  Scenario files;
  bool inputClosed;
};

void PrintTo(const PosixScenario& scenario, std::ostream* out) { *out << scenario.files.name; }

const PosixScenario kScenarios[] = {
    {{"FilesOnDisk", "2147483647\r\n", kOldOutput.c_str(), false, 0, 0, "46475828386\r\n"}, false},
    {{"OutputOnADevice", "1000", nullptr, true, 0, 0, nullptr}, false},
    {{"StandardInputClosed", "1000", kOldOutput.c_str(), false, 0, 0, "7069\r\n"}, true},
    {{"InvalidInput", "abc", kOldOutput.c_str(), false, 106, 2, kOldOutput.c_str()}, false},
    {{"NoOutputBefore", "1000", nullptr, false, 0, 0, "7069\r\n"}, false},
};

bool IsOpen(const TracedCall& call) { return call.name == "open" || call.name == "openat"; }

bool Opens(const TracedCall& call, const char* name) {
  return IsOpen(call) && call.arguments.find('"' + std::string(name) + '"') != std::string::npos;
}

// The coverage build (PAIR_COVERAGE) writes its counts in ExitProcess, after the program's last
// call of its own: from its runtime's first getpid or open of a .gcda file on, no call is the
// program's. In any other build every call after the start-up is the program's and swept.
#ifdef PAIR_COVERAGE
constexpr bool kCoverageBuild = true;
#else
constexpr bool kCoverageBuild = false;
#endif

bool BeginsTheCoverageCounts(const TracedCall& call) {
  return kCoverageBuild && (call.name == "getpid" ||
                            (IsOpen(call) && call.arguments.find(".gcda\"") != std::string::npos));
}

// The command of an fcntl call, such as "F_DUPFD".
std::string FcntlCommand(const TracedCall& call) {
  const std::size_t start = call.arguments.find(", ");
  if (start == std::string::npos) {
    return {};
  }
  const std::size_t end = call.arguments.find(", ", start + 2);
  return call.arguments.substr(start + 2, end == std::string::npos ? end : end - start - 2);
}

// The step of each call of a clean run, by the markers the program's calls leave.
std::vector<Step> Steps(const std::vector<TracedCall>& calls) {
  std::vector<Step> steps;
  Step step = Step::kRuntimeStartUp;
  long dataFile = -1;  // the descriptor of the data file being used
  for (const TracedCall& call : calls) {
    // The program's first own call is the first signal set-up of StartUp; before it, the
    // dynamic loader's calls (glibc) or the static start-up's (musl) are not the program's.
    if (step == Step::kRuntimeStartUp) {
      if (call.name == "rt_sigaction" && call.arguments.rfind("SIGPIPE", 0) == 0) {
        step = Step::kStartUp;
      }
    } else if (step == Step::kCoverageCounts || BeginsTheCoverageCounts(call)) {
      step = Step::kCoverageCounts;
    } else if (Opens(call, "pair.in")) {
      step = Step::kOpenInput;
      dataFile = call.ResultNumber();
    } else if (Opens(call, "pair.out")) {
      step = Step::kCreateOutput;
      dataFile = call.ResultNumber();
    } else if (call.name == "fcntl" && FcntlCommand(call) == "F_DUPFD" &&
               call.FirstNumber() == dataFile) {
      dataFile = call.ResultNumber();
    } else if (call.name == "write" && call.FirstNumber() == 1) {
      step = Step::kReport;
    } else if (call.name == "read" && call.FirstNumber() == dataFile) {
      step = Step::kReadLimit;
    } else if (call.name == "write" && call.FirstNumber() == dataFile) {
      step = Step::kWriteCount;
    } else if (call.name == "close" && call.FirstNumber() == dataFile) {
      step = step == Step::kReadLimit ? Step::kCloseInput : Step::kCloseOutput;
    }
    steps.push_back(step);
  }
  return steps;
}

// Whether the sweep fails a call of a clean run: the program's own calls that return, which
// exit_group does not.
bool IsSwept(const TracedCall& call, Step step) {
  return step != Step::kRuntimeStartUp && step != Step::kCoverageCounts && call.result != "?";
}

// The errnos that can really happen in each call, one the manual page does not name (ENODEV)
// among them. EINTR where it is documented: retried on read and write, a failure of open (of a
// FIFO, say), of the lock (on a remote file) and of close. EBADF only where a descriptor can be
// closed, the report's; the data files' are just opened (and musl's fstat answers EBADF by
// trying fstatat on the same descriptor).
std::vector<int> ErrnosFor(const TracedCall& call, Step step) {
  if (call.name == "rt_sigaction") {
    return {EINVAL};
  }
  if (IsOpen(call)) {
    std::vector<int> errnos = {ENOENT, ENOTDIR, EACCES, EPERM, ELOOP,     ENAMETOOLONG, EMFILE,
                               ENFILE, ENOMEM,  EIO,    ENXIO, EOVERFLOW, ENODEV,       EINTR};
    if (call.arguments.find("O_WRONLY") != std::string::npos) {
      errnos.insert(errnos.end(), {EROFS, ETXTBSY, ENOSPC, EDQUOT, EISDIR, EFBIG, EBUSY});
    }
    return errnos;
  }
  if (call.name == "fstat" || call.name == "newfstatat") {
    return {EIO, ENOMEM, EOVERFLOW};
  }
  if (call.name == "fcntl" && FcntlCommand(call) == "F_OFD_SETLK") {
    return {EAGAIN, EACCES, ENOLCK, EINVAL, EOPNOTSUPP, ENOSYS, ENOMEM, EIO, ENODEV, EINTR};
  }
  if (call.name == "fcntl" && FcntlCommand(call) == "F_DUPFD") {
    return {EMFILE, EINVAL};
  }
  if (call.name == "read") {
    return {EINTR, EIO, EISDIR, EINVAL, ENXIO, ENODEV};
  }
  if (call.name == "write" && step == Step::kReport) {
    return {EINTR, EPIPE, EAGAIN, EBADF, EIO, ENOSPC};
  }
  if (call.name == "write") {
    return {EINTR, EIO, ENOSPC, EDQUOT, EFBIG, EPIPE, EINVAL, EPERM, ENXIO, ENODEV};
  }
  if (call.name == "close") {
    return {EINTR, EIO, ENOSPC, EDQUOT, ENODEV};
  }
  if (call.name == "ftruncate") {
    return {EIO, EFBIG, EPERM, EROFS, EACCES, ETXTBSY, EINVAL, ENODEV};
  }
  // A call this list does not know yet still fails, with errnos any call can give.
  return {EIO, EINVAL, ENOMEM, ENODEV};
}

// The documented outcome of call `index` of the clean run failing with `error`; with
// `persistent`, every later call of the same name fails too.
Expected Expect(const Scenario& scenario, const ErrorTable& table,
                const std::vector<TracedCall>& calls, const std::vector<Step>& steps,
                std::size_t index, int error, bool persistent) {
  const TracedCall& call = calls[index];
  const Step step = steps[index];
  if (step == Step::kStartUp) {
    return {255, "", FilesAfter(scenario, scenario.oldOutput)};
  }
  // Interrupted reads and writes are made again.
  if (error == EINTR && (call.name == "read" || call.name == "write") && !persistent) {
    return CleanOutcome(scenario);
  }
  if (step == Step::kReport) {
    return ReportWriteFails(scenario, calls, steps, index, persistent);
  }
  std::uint32_t number = table.NumberFor(error);
  if (call.name == "fcntl" && FcntlCommand(call) == "F_OFD_SETLK") {
    // Refused because another process holds the file: a sharing violation.
    if (error == EAGAIN || error == EACCES) {
      number = table.Condition("a lock held by another process")->number;
    }
    // A file system without locks, or a kernel without the call: the run goes on without them.
    if (error == ENOLCK || error == EINVAL || error == EOPNOTSUPP || error == ENOSYS) {
      return CleanOutcome(scenario);
    }
  }
  // A failed read ends the word there; a word already read in part that is not a number stays
  // error 106, as the record's own table has it. (Each scenario's word starts at byte 0.)
  for (std::size_t k = 0; k < index && step == Step::kReadLimit; ++k) {
    if (steps[k] == Step::kReadLimit && calls[k].ResultNumber() > 0 && scenario.status == 106) {
      number = 106;
    }
  }
  // The open creates a "pair.out" that was not there; a failure after it, while the file is
  // being made ready, leaves it there, new and empty.
  const char* output = OutputAfter(scenario, step);
  if (step == Step::kCreateOutput && scenario.oldOutput == nullptr && !scenario.outputIsDevice &&
      !Opens(call, "pair.out")) {
    output = "";
  }
  // With every later write failing, the report's writes fail too, and are ignored.
  return FailureIn(scenario, step, number, output, persistent && call.name == "write");
}

// A failure strace injects: an errno at the call's occurrence, or at it and every later one.
struct Injection {
  int error;
  bool persistent;
};

// What the sweep injects in a call of a clean run: each errno once, and read and write's also
// persistently, since the program retries them and must not retry any errno but EINTR.
std::vector<Injection> InjectionsFor(const TracedCall& call, Step step) {
  std::vector<Injection> injections;
  if (!IsSwept(call, step)) {
    return injections;
  }
  const bool retries = call.name == "read" || call.name == "write";
  for (const int error : ErrnosFor(call, step)) {
    injections.push_back({error, false});
    if (retries && error != EINTR) {
      injections.push_back({error, true});
    }
  }
  return injections;
}

TraceOptions Options(const PosixScenario& scenario, const std::string& injection) {
  TraceOptions options;
  options.inputClosed = scenario.inputClosed;
  options.injection = injection;
  return options;
}

class SystemCallSweep : public ::testing::TestWithParam<PosixScenario> {};

TEST_P(SystemCallSweep, EveryCallFailsInTurn) {
  const Scenario& scenario = GetParam().files;
  const ErrorTable table = ReadErrorTable(PAIR_MANUAL);
  ASSERT_EQ(table.problem, "");
  ASSERT_NE(table.Condition("a lock held by another process"), nullptr);

  TracedRun clean;
  {
    const ScratchDirectory directory;
    Prepare(scenario, directory.path());
    clean = RunTraced(directory.path(), Options(GetParam(), ""));
    ASSERT_TRUE(CleanRunAsDocumented(scenario, clean.outcome, DirectoryEntries(directory.path())));
  }
  const std::vector<Step> steps = Steps(clean.calls);
  ASSERT_NE(std::find(steps.begin(), steps.end(), Step::kStartUp), steps.end())
      << "no rt_sigaction(SIGPIPE, ...) in the trace: where does the program begin?";
  // The coverage runtime's calls, which are not swept, hold none of the program's: they open
  // only .gcda files and write nothing to standard output.
  for (std::size_t index = 0; index < clean.calls.size(); ++index) {
    const TracedCall& call = clean.calls[index];
    if (steps[index] == Step::kCoverageCounts) {
      EXPECT_FALSE(IsOpen(call) && call.arguments.find(".gcda\"") == std::string::npos)
          << call.line << " is taken for the coverage runtime's";
      EXPECT_FALSE(call.name == "write" && call.FirstNumber() == 1)
          << call.line << " is taken for the coverage runtime's";
    }
  }
  if (GetParam().inputClosed) {
    // Each data file lands on the closed descriptor 0 and is moved above 2 at once, with 0
    // closed again: the calls that this scenario is here to sweep.
    std::size_t moved = 0;
    for (std::size_t index = 0; index + 2 < clean.calls.size(); ++index) {
      const TracedCall& open = clean.calls[index];
      if (!Opens(open, "pair.in") && !Opens(open, "pair.out")) {
        continue;
      }
      const TracedCall& dup = clean.calls[index + 1];
      const TracedCall& close = clean.calls[index + 2];
      EXPECT_EQ(open.ResultNumber(), 0) << open.line;
      EXPECT_TRUE(dup.name == "fcntl" && FcntlCommand(dup) == "F_DUPFD" && dup.FirstNumber() == 0 &&
                  dup.ResultNumber() > 2)
          << open.line << " is followed by " << dup.line;
      EXPECT_TRUE(close.name == "close" && close.FirstNumber() == 0 && close.ResultNumber() == 0)
          << open.line << " is followed by " << dup.line << " and " << close.line;
      ++moved;
    }
    EXPECT_EQ(moved, 2U) << "both data files are opened";
  }

  const auto failuresFor = [&](std::size_t index) {
    return InjectionsFor(clean.calls[index], steps[index]);
  };
  SweepEachCall<Injection>(
      clean.calls, 0, failuresFor,
      [&](std::size_t index, std::size_t occurrence, const Injection& failure) {
        const TracedCall& call = clean.calls[index];
        const std::string injection = call.name + ":error=" + ::strerrorname_np(failure.error) +
                                      ":when=" + std::to_string(occurrence) +
                                      (failure.persistent ? "+" : "");
        const Expected expected =
            Expect(scenario, table, clean.calls, steps, index, failure.error, failure.persistent);
        const ScratchDirectory directory;
        Prepare(scenario, directory.path());
        TraceOptions options = Options(GetParam(), injection);
        // A persistent failure fails the coverage runtime's reads too, and it would then write
        // its counts over those of every run before: such a run's counts go to a directory of
        // their own and are dropped. The run that fails once takes the same lines.
        std::optional<ScratchDirectory> counts;
        if (kCoverageBuild && failure.persistent) {
          counts.emplace();
          options.environment = {"GCOV_PREFIX=" + counts->path().string()};
        }
        const TracedRun run = RunTraced(directory.path(), options);
        CheckCase(CaseName(scenario, call, index, injection), run.outcome,
                  DirectoryEntries(directory.path()), run.calls, index, call, expected);
      });
}

// The errnos of the manual page that no call of the program can give, so that the sweep
// injects them nowhere: open without O_EXCL never fails with EEXIST.
const int kErrnosNoCallGives[] = {EEXIST};

// Each errno of the manual page is injected by the sweep in some call of some scenario, so
// that its number is checked on the real program: an errno added to it fails here until
// ErrnosFor() gives it where it can happen.
TEST(SystemCallSweepErrnos, EachErrnoOfTheManualIsInjectedSomewhere) {
  const ErrorTable table = ReadErrorTable(PAIR_MANUAL);
  ASSERT_EQ(table.problem, "");
  std::set<int> injected;
  for (const PosixScenario& scenario : kScenarios) {
    const ScratchDirectory directory;
    Prepare(scenario.files, directory.path());
    const TracedRun clean = RunTraced(directory.path(), Options(scenario, ""));
    const std::vector<Step> steps = Steps(clean.calls);
    for (std::size_t index = 0; index < clean.calls.size(); ++index) {
      for (const Injection& injection : InjectionsFor(clean.calls[index], steps[index])) {
        injected.insert(injection.error);
      }
    }
  }
  ASSERT_FALSE(injected.empty()) << "no call of the program in the traces";
  for (const ErrnoRow& row : table.errnos) {
    if (std::find(std::begin(kErrnosNoCallGives), std::end(kErrnosNoCallGives), row.value) !=
        std::end(kErrnosNoCallGives)) {
      EXPECT_EQ(injected.count(row.value), 0U)
          << row.name << " is injected, and listed as given by no call";
    } else {
      EXPECT_EQ(injected.count(row.value), 1U)
          << row.name << " is in the manual page, and ErrnosFor() gives it for no call";
    }
  }
  for (const int error : kErrnosNoCallGives) {
    EXPECT_NE(table.Find(error), nullptr)
        << ::strerrorname_np(error) << " is not in the manual page";
  }
}

INSTANTIATE_TEST_SUITE_P(Scenarios, SystemCallSweep, ::testing::ValuesIn(kScenarios),
                         [](const ::testing::TestParamInfo<PosixScenario>& param) {
                           return std::string(param.param.files.name);
                         });

}  // namespace
}  // namespace pair::testing::sweep
