// Budgets of the release program that do not vary from run to run: its whole list of system
// calls for a good and for a failing run, and its minor page faults. Today's figures are in
// docs/performance.md; a change that costs more must change them here on purpose.

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "harness/files.h"
#include "harness/program_under_test.h"
#include "harness/scratch_directory.h"
#include "harness/traced_run.h"
#include "references/report_bytes.h"

extern char** environ;

namespace pair {
namespace {

namespace fs = std::filesystem;

// What varies between runs and machines: addresses, the program's path, the size of the
// environment and the thread id. strace pads every result to one column.
std::string Normalised(const std::string& line) {
  static const std::vector<std::pair<std::regex, std::string>> kRules = {
      {std::regex(R"(^execve\("[^"]*", \[[^\]]*\], 0x[0-9a-f]+ /\* [0-9]+ vars \*/\))"),
       "execve(PROGRAM, [PROGRAM], ENVIRONMENT)"},
      {std::regex(R"(^(set_tid_address\(.*\)) += [0-9]+$)"), "$1 = TID"},
      {std::regex("0x[0-9a-f]+"), "ADDRESS"},
      {std::regex(R"(\) +=)"), ") ="},
  };
  std::string normalised = line;
  for (const auto& [pattern, replacement] : kRules) {
    normalised = std::regex_replace(normalised, pattern, replacement);
  }
  return normalised;
}

// The expected list: one call a line; lines that start with # explain it.
std::vector<std::string> ExpectedCalls(const char* name) {
  std::istringstream in(testing::ReadFile(fs::path(PAIR_EXPECTED_CALLS) / name));
  std::vector<std::string> calls;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line[0] != '#') {
      calls.push_back(line);
    }
  }
  return calls;
}

std::string Listed(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) {
    text += line + "\n";
  }
  return text;
}

struct CallListCase {
  const char* name;
  std::vector<std::string> arguments;
  const char* input;
  const char* expectedCalls;
  int status;
  std::string standardOutput;
  const char* output;  // nullptr: no "pair.out" afterwards
};

void PrintTo(const CallListCase& c, std::ostream* out) { *out << c.name; }

// The budgets are the release program's: a run by hand that names no program would hold the
// build's own to figures that are not its.
constexpr const char* kNoReleaseProgram =
    "the release program's budget: set PAIR_EXECUTABLE to build/release/src/pair";

class ReleaseSystemCalls : public ::testing::TestWithParam<CallListCase> {};

TEST_P(ReleaseSystemCalls, AreTheExpectedOnes) {
  if (std::getenv("PAIR_EXECUTABLE") == nullptr) {
    GTEST_SKIP() << kNoReleaseProgram;
  }
  const CallListCase& c = GetParam();
  const testing::ScratchDirectory directory;
  testing::WriteFile(directory / "pair.in", c.input);
  // Its mode shows in the trace, so it must not follow the umask of whoever runs the tests.
  fs::permissions(directory.path() / "pair.in", fs::perms::owner_read | fs::perms::owner_write |
                                                    fs::perms::group_read | fs::perms::others_read);
  testing::TraceOptions options;
  options.programArguments = c.arguments;
  const testing::TracedRun run = testing::RunTraced(directory.path(), options);
  ASSERT_TRUE(run.outcome.exited) << run.outcome.standardError;
  // Only the documented outcome counts: a run that went astray would prove nothing.
  ASSERT_EQ(run.outcome.status, c.status) << run.outcome.standardError;
  ASSERT_EQ(run.outcome.standardOutput, c.standardOutput);
  if (c.output != nullptr) {
    ASSERT_EQ(testing::ReadFile(directory.path() / "pair.out"), c.output);
  } else {
    ASSERT_FALSE(fs::exists(directory.path() / "pair.out"));
  }
  std::vector<std::string> calls;
  for (const testing::TracedCall& call : run.calls) {
    calls.push_back(Normalised(call.line));
  }
  EXPECT_EQ(Listed(calls), Listed(ExpectedCalls(c.expectedCalls)))
      << "the run's calls, normalised, to put in " << PAIR_EXPECTED_CALLS << "/" << c.expectedCalls
      << " if the change is meant:\n"
      << Listed(calls);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, ReleaseSystemCalls,
    ::testing::Values(
        CallListCase{"GoodRun", {}, "2147483647\r\n", "good_run.txt", 0, "", "46475828386\r\n"},
        CallListCase{"FailingRun",
                     {},
                     "abc",
                     "failing_run.txt",
                     106,
                     reference::ReportBytes(106, 2),
                     nullptr},
        // Beside a "pair.in", and with no file opened at all.
        CallListCase{"VersionRun",
                     {"--version"},
                     "1000",
                     "version_run.txt",
                     0,
                     "pair " PAIR_PROJECT_VERSION "\n",
                     nullptr}),
    [](const ::testing::TestParamInfo<CallListCase>& param) {
      return std::string(param.param.name);
    });

// One run of the program in `directory`, standard input and output on /dev/null: its exit
// status, and its minor page faults from wait4. posix_spawn shares the parent's memory until
// the exec, so the child's count is the program's own.
struct Faults {
  int status = -1;
  long minor = -1;
};

Faults RunCountingFaults(const fs::path& directory, const std::string& program) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  std::string path = program;
  char* arguments[] = {path.data(), nullptr};
  pid_t child = -1;
  Faults faults;
  const int error = ::posix_spawn(&child, path.c_str(), &actions, nullptr, arguments, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) {
    ADD_FAILURE() << "posix_spawn " << path << ": " << std::strerror(error);
    return faults;
  }
  int status = 0;
  struct rusage usage = {};
  while (::wait4(child, &status, 0, &usage) == -1 && errno == EINTR) {
  }
  faults.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  faults.minor = usage.ru_minflt;
  return faults;
}

TEST(ReleaseBudget, MinorPageFaultsOfAGoodRun) {
  if (std::getenv("PAIR_EXECUTABLE") == nullptr) {
    GTEST_SKIP() << kNoReleaseProgram;
  }
  constexpr int kRuns = 21;
  const std::string program = testing::ProgramUnderTest();
  ASSERT_FALSE(program.empty());
  const testing::ScratchDirectory directory;
  testing::WriteFile(directory / "pair.in", "2147483647\r\n");
  std::vector<long> minor;
  for (int run = 0; run < kRuns; ++run) {
    const Faults faults = RunCountingFaults(directory.path(), program);
    ASSERT_EQ(faults.status, 0) << "run " << run;
    minor.push_back(faults.minor);
  }
  ASSERT_EQ(testing::ReadFile(directory.path() / "pair.out"), "46475828386\r\n");
  std::string figures;
  for (const long faults : minor) {
    figures += " " + std::to_string(faults);
  }
  std::nth_element(minor.begin(), minor.begin() + kRuns / 2, minor.end());
  EXPECT_LE(minor[kRuns / 2], PAIR_RELEASE_MINOR_FAULTS + 2)
      << "median of " << kRuns << " runs; all:" << figures;
}

}  // namespace
}  // namespace pair
