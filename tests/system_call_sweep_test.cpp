// Every system call the real program makes, failed in turn under strace at each of its
// occurrences, with the errnos that can happen there. The list of calls comes from a clean
// traced run, so that a new call is swept without editing this test. The outcome of each
// case comes from the README's errno table and from the documented behaviour of each call,
// written out below; never from what the program itself did.

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "error_table.h"
#include "report_bytes.h"
#include "traced_run.h"

namespace pair {
namespace {

namespace fs = std::filesystem;
using testing::ErrorTable;
using testing::ReportBytes;
using testing::TracedCall;
using testing::TracedRun;

constexpr const char* kOld = "old content, longer than any count\r\n";

// The files before a run, and what the documented behaviour makes of them when nothing fails.
struct Scenario {
  const char* name;
  const char* input;
  const char* oldOutput;  // nullptr: no "pair.out" before the run
  bool outputIsDevice;    // "pair.out" is a symbolic link to /dev/null
  bool inputClosed;       // every data file is first opened onto descriptor 0, and moved
  std::uint32_t status;
  std::uint32_t location;  // 0: no report
  const char* output;      // "pair.out" afterwards, when it is a file
};

void PrintTo(const Scenario& scenario, std::ostream* out) { *out << scenario.name; }

const Scenario kScenarios[] = {
    {"FilesOnDisk", "2147483647\r\n", kOld, false, false, 0, 0, "46475828386\r\n"},
    {"OutputOnADevice", "1000", nullptr, true, false, 0, 0, nullptr},
    {"StandardInputClosed", "1000", kOld, false, true, 0, 0, "7069\r\n"},
    {"InvalidInput", "abc", kOld, false, false, 106, 2, kOld},
};

// The steps of a run, in the order the program takes them; each failure of a call made
// inside a step is checked at the step's location.
enum class Step {
  kRuntimeStartUp,  // the C runtime's start-up before main: not the program's calls
  kStartUp,         // the signal set-up; a failure ends the run with 255 and no report
  kOpenInput,       // location 1
  kReadLimit,       // location 2
  kCloseInput,      // location 3
  kCreateOutput,    // location 4
  kWriteCount,      // location 5 on a device, 6 on disk, where the write-out waits for the close
  kCloseOutput,     // location 6
  kReport,          // the report's writes to descriptor 1: a failure there is ignored
};

bool IsOpen(const TracedCall& call) { return call.name == "open" || call.name == "openat"; }

bool Opens(const TracedCall& call, const char* name) {
  return IsOpen(call) && call.arguments.find('"' + std::string(name) + '"') != std::string::npos;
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
    if (step == Step::kRuntimeStartUp && call.name == "rt_sigaction" &&
        call.arguments.rfind("SIGPIPE", 0) == 0) {
      step = Step::kStartUp;
    } else if (step == Step::kRuntimeStartUp) {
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

// The errnos that can really happen in each call, one the table does not name (ENODEV) among
// them. EINTR where it is documented: retried on read and write, a failure of close. EBADF
// only where a descriptor can be closed, the report's; the data files' are just opened (and
// musl's fstat answers EBADF by trying fstatat on the same descriptor).
std::vector<int> ErrnosFor(const TracedCall& call, Step step) {
  if (call.name == "rt_sigaction") {
    return {EINVAL};
  }
  if (IsOpen(call)) {
    std::vector<int> errnos = {ENOENT, ENOTDIR, EACCES, EPERM, ELOOP,     ENAMETOOLONG, EMFILE,
                               ENFILE, ENOMEM,  EIO,    ENXIO, EOVERFLOW, ENODEV};
    if (call.arguments.find("O_WRONLY") != std::string::npos) {
      errnos.insert(errnos.end(), {EROFS, ETXTBSY, ENOSPC, EDQUOT, EISDIR, EFBIG, EBUSY});
    }
    return errnos;
  }
  if (call.name == "fstat" || call.name == "newfstatat") {
    return {EIO, ENOMEM, EOVERFLOW};
  }
  if (call.name == "fcntl" && FcntlCommand(call) == "F_OFD_SETLK") {
    return {EAGAIN, EACCES, ENOLCK, EINVAL, EOPNOTSUPP, ENOMEM, EIO, ENODEV};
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

struct Expected {
  std::uint32_t status;
  std::string standardOutput;
  // The directory afterwards: each file by name with what it holds ("-> target" for a link).
  std::map<std::string, std::string> files;
};

std::map<std::string, std::string> Entries(const fs::path& directory) {
  std::map<std::string, std::string> entries;
  for (const fs::directory_entry& entry : fs::directory_iterator(directory)) {
    const std::string name = entry.path().filename().string();
    if (entry.is_symlink()) {
      entries[name] = "-> " + fs::read_symlink(entry.path()).string();
    } else if (entry.is_regular_file()) {
      entries[name] = testing::ReadFile(entry.path());
    } else {
      entries[name] = "(neither a file nor a link)";
    }
  }
  return entries;
}

void Prepare(const Scenario& scenario, const fs::path& directory) {
  testing::WriteFile(directory / "pair.in", scenario.input);
  if (scenario.outputIsDevice) {
    fs::create_symlink("/dev/null", directory / "pair.out");
  } else if (scenario.oldOutput != nullptr) {
    testing::WriteFile(directory / "pair.out", scenario.oldOutput);
  }
}

// The directory after a run that leaves "pair.out" holding `output` (nothing: absent).
std::map<std::string, std::string> FilesAfter(const Scenario& scenario, const char* output) {
  std::map<std::string, std::string> files = {{"pair.in", scenario.input}};
  if (scenario.outputIsDevice) {
    files["pair.out"] = "-> /dev/null";
  } else if (output != nullptr) {
    files["pair.out"] = output;
  }
  return files;
}

Expected CleanOutcome(const Scenario& scenario) {
  return {scenario.status,
          scenario.location == 0 ? "" : ReportBytes(scenario.status, scenario.location),
          FilesAfter(scenario, scenario.output)};
}

// The documented outcome of call `index` of the clean run failing with `error`; with
// `persistent`, every later call of the same name fails too.
Expected Expect(const Scenario& scenario, const ErrorTable& table,
                const std::vector<TracedCall>& calls, const std::vector<Step>& steps,
                std::size_t index, int error, bool persistent) {
  const TracedCall& call = calls[index];
  const Step step = steps[index];
  const Expected clean = CleanOutcome(scenario);
  if (step == Step::kStartUp) {
    return {255, "", FilesAfter(scenario, scenario.oldOutput)};
  }
  // Interrupted reads and writes are made again.
  if (error == EINTR && (call.name == "read" || call.name == "write") && !persistent) {
    return clean;
  }
  if (step == Step::kReport) {
    // A report that cannot be written is given up; the status still carries the number.
    Expected ignored = clean;
    ignored.standardOutput.clear();
    std::size_t position = 0;
    for (std::size_t k = 0; k < calls.size(); ++k) {
      if (steps[k] != Step::kReport || calls[k].name != "write") {
        continue;
      }
      const auto size = static_cast<std::size_t>(calls[k].ResultNumber());
      if (k < index || (k > index && !persistent)) {
        ignored.standardOutput += clean.standardOutput.substr(position, size);
      }
      position += size;
    }
    return ignored;
  }
  std::uint32_t number = table.NumberFor(error);
  if (call.name == "fcntl" && FcntlCommand(call) == "F_OFD_SETLK") {
    // Refused because another process holds the file: a sharing violation.
    if (error == EAGAIN || error == EACCES) {
      number = table.Condition("a lock held by another process")->number;
    }
    // A file system without locks: the run goes on without them.
    if (error == ENOLCK || error == EINVAL || error == EOPNOTSUPP) {
      return clean;
    }
  }
  std::uint32_t location = 0;
  const char* output = scenario.oldOutput;  // a failure on the input side changes nothing
  switch (step) {
    case Step::kOpenInput:
      location = 1;
      break;
    case Step::kReadLimit:
      // A failed read ends the word there; a word already read in part that is not a number stays
      // error 106, as the record's own table has it. (Each scenario's word starts at byte 0.)
      location = 2;
      for (std::size_t k = 0; k < index; ++k) {
        if (steps[k] == Step::kReadLimit && calls[k].ResultNumber() > 0 && scenario.status == 106) {
          number = 106;
        }
      }
      break;
    case Step::kCloseInput:
      location = 3;
      break;
    case Step::kCreateOutput:
      // Created without truncating; the truncation comes after the lock.
      location = 4;
      for (std::size_t k = 0; k < index; ++k) {
        if (steps[k] == Step::kCreateOutput && calls[k].name == "ftruncate") {
          output = "";
        }
      }
      break;
    case Step::kWriteCount:
      // Nothing moved, so nothing is cut back: the file stays as the truncation left it.
      location = scenario.outputIsDevice ? 5 : 6;
      output = "";
      break;
    case Step::kCloseOutput:
      location = 6;
      output = scenario.output;  // the whole count reached the file before the close
      break;
    default:
      ADD_FAILURE() << "no documented outcome for a failure in step " << static_cast<int>(step);
  }
  // With every later write failing, the report's writes fail too, and are ignored.
  const bool reportFails = persistent && call.name == "write";
  return {number, reportFails ? "" : ReportBytes(number, location), FilesAfter(scenario, output)};
}

// The index of a call among the calls of its name in the whole trace, from 1, as strace's
// when= counts them.
std::size_t Occurrence(const std::vector<TracedCall>& calls, std::size_t index) {
  std::size_t occurrence = 0;
  for (std::size_t k = 0; k <= index; ++k) {
    if (calls[k].name == calls[index].name) {
      ++occurrence;
    }
  }
  return occurrence;
}

testing::TraceOptions Options(const Scenario& scenario, const std::string& injection) {
  testing::TraceOptions options;
  options.inputClosed = scenario.inputClosed;
  options.injection = injection;
  return options;
}

class SystemCallSweep : public ::testing::TestWithParam<Scenario> {};

TEST_P(SystemCallSweep, EveryCallFailsInTurn) {
  const Scenario& scenario = GetParam();
  const ErrorTable table = testing::ReadErrorTable(PAIR_README);
  ASSERT_EQ(table.problem, "");
  ASSERT_NE(table.Condition("a lock held by another process"), nullptr);

  TracedRun clean;
  {
    const testing::ScratchDirectory directory;
    Prepare(scenario, directory.path());
    clean = testing::RunTraced(directory.path(), Options(scenario, ""));
    ASSERT_TRUE(clean.finished && clean.exited) << clean.standardError;
    const Expected expected = CleanOutcome(scenario);
    ASSERT_EQ(clean.status, static_cast<int>(expected.status)) << clean.standardError;
    ASSERT_EQ(clean.standardOutput, expected.standardOutput);
    ASSERT_EQ(Entries(directory.path()), expected.files);
  }
  const std::vector<Step> steps = Steps(clean.calls);
  ASSERT_NE(std::find(steps.begin(), steps.end(), Step::kStartUp), steps.end())
      << "no rt_sigaction(SIGPIPE, ...) in the trace: where does the program begin?";
  if (scenario.inputClosed) {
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

  std::size_t cases = 0;
  for (std::size_t index = 0; index < clean.calls.size(); ++index) {
    const TracedCall& call = clean.calls[index];
    if (steps[index] == Step::kRuntimeStartUp || call.result == "?") {
      continue;  // not the program's, or a call that does not return, such as exit_group
    }
    const std::size_t occurrence = Occurrence(clean.calls, index);
    for (const int error : ErrnosFor(call, steps[index])) {
      // A persistent error as well where the program retries: it must not retry this one.
      const bool retries = call.name == "read" || call.name == "write";
      for (const bool persistent : {false, true}) {
        if (persistent && (!retries || error == EINTR)) {
          continue;
        }
        const std::string injection = call.name + ":error=" + ::strerrorname_np(error) +
                                      ":when=" + std::to_string(occurrence) +
                                      (persistent ? "+" : "");
        const std::string what = std::string(scenario.name) + ": " + call.line + " (call " +
                                 std::to_string(index) + ") under " + injection;
        const Expected expected =
            Expect(scenario, table, clean.calls, steps, index, error, persistent);
        const testing::ScratchDirectory directory;
        Prepare(scenario, directory.path());
        const TracedRun run = testing::RunTraced(directory.path(), Options(scenario, injection));
        ++cases;
        // Each case is reported on its own, and the sweep goes on.
        if (!run.finished || !run.exited) {
          const char* why = run.finished ? "killed by a signal" : "no end within the time-out";
          ADD_FAILURE() << what << ": " << why << "; " << run.standardError;
          continue;
        }
        // The failure really happened where it was meant to.
        if (index >= run.calls.size() || !run.calls[index].Injected() ||
            run.calls[index].name != call.name) {
          ADD_FAILURE() << what << ": the injection did not land on that call";
          continue;
        }
        EXPECT_EQ(run.status, static_cast<int>(expected.status)) << what;
        EXPECT_EQ(run.standardOutput, expected.standardOutput) << what;
        EXPECT_EQ(Entries(directory.path()), expected.files) << what;
      }
    }
  }
  EXPECT_GT(cases, 0U);
}

INSTANTIATE_TEST_SUITE_P(Scenarios, SystemCallSweep, ::testing::ValuesIn(kScenarios),
                         [](const ::testing::TestParamInfo<Scenario>& param) {
                           return std::string(param.param.name);
                         });

}  // namespace
}  // namespace pair
