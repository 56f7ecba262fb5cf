// Runs the built program as its own process in fresh temporary directories on real files, as
// tests/harness/program_under_test.h says which program and how: natively, under Wine or
// under qemu-user. PAIR_HOLD_FILE names hold_file.exe of the same Windows build, for the case
// that needs Wine; PAIR_CONCURRENT_ROUNDS, when set, is the number of rounds of the
// concurrency case.

#include <fcntl.h>
#include <sys/personality.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "harness/child_process.h"
#include "harness/files.h"
#include "harness/fixtures.h"
#include "harness/program_under_test.h"
#include "harness/scratch_directory.h"
#include "harness/traced_run.h"
#include "references/plain_divisor_sum.h"
#include "references/report_bytes.h"

namespace pair {
namespace {

namespace fs = std::filesystem;
using reference::ReportBytes;
using testing::Applies;
using testing::ChildSetup;
using testing::kEverywhere;
using testing::kLinuxOnly;
using testing::kOldOutput;
using testing::Outcome;
using testing::ReadFile;
using testing::RunProgram;
using testing::ScratchDirectory;
using testing::StandardOutput;
using testing::WriteFile;

using Prepare = std::function<void(const ScratchDirectory&)>;

// What "pair.out" holds after a good run at `limit`, from the plain divisor sum.
std::string CountFor(std::int32_t limit) {
  return std::to_string(reference::PlainDivisorSum(limit)) + "\r\n";
}

Prepare Input(std::string content) {
  return [content](const ScratchDirectory& w) { WriteFile(w / "pair.in", content); };
}

Prepare InputAndOldOutput(std::string content) {
  return [content](const ScratchDirectory& w) {
    WriteFile(w / "pair.in", content);
    WriteFile(w / "pair.out", kOldOutput);
  };
}

// One run: what the directory holds before, how the program is run, and what must come of it.
struct Case {
  std::string name;
  Applies applies = kEverywhere;
  Prepare prepare = {};
  ChildSetup run = {};
  int status = 0;
  unsigned location = 0;  // 0: nothing on standard output
  // What "pair.out" holds afterwards; nothing when it must not exist.
  std::optional<std::string> output = std::nullopt;
  // The permissions "pair.out" has afterwards, when the case is about them.
  std::optional<fs::perms> mode = std::nullopt;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

constexpr fs::perms kReadOnly =
    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;

// Windows files have no modes; under Wine the wineserver creates them, under its own umask.
constexpr Applies kModesOfLinux = {
    .notUnderWine = "Windows files have no modes, and Wine's server creates them under its umask"};

std::vector<Case> Cases() {
  return {
      {.name = "Success", .prepare = Input("1000\r\n"), .output = "7069\r\n"},
      {.name = "SuccessOverAnOlderLongerFile",
       .prepare = InputAndOldOutput("12"),
       .output = "35\r\n"},
      // The counts at the top of the range and where they pass 32 bits, on every processor
      // the suite runs on.
      {.name = "TheTopOfTheRangeIsCountedExactly",
       .prepare = Input("$7FFFFFFF"),
       .output = CountFor(2147483647)},
      {.name = "TheTopOfTheRangeInDecimal",
       .prepare = Input("2147483647\r\n"),
       .output = CountFor(2147483647)},
      {.name = "OneBelowTheTop", .prepare = Input("2147483646"), .output = CountFor(2147483646)},
      {.name = "TheLastCountThatFits32Bits",
       .prepare = Input("114760232"),
       .output = CountFor(114760232)},
      {.name = "TheFirstCountPast32Bits",
       .prepare = Input("114760233"),
       .output = CountFor(114760233)},
      {.name = "OnePastTheTopIsNoNumber",
       .prepare = InputAndOldOutput("2147483648"),
       .status = 106,
       .location = 2,
       .output = kOldOutput},
      {.name = "EmptyInputCountsNothing", .prepare = Input(""), .output = "0\r\n"},
      // "1000" CR LF in UTF-16 without a byte order mark: each zero byte is a blank, so the
      // first word is "1", and the wrong count comes with status 0.
      {.name = "Utf16WithoutAByteOrderMarkIsReadAsItsFirstDigit",
       .prepare = InputAndOldOutput(
           std::string{'1', '\0', '0', '\0', '0', '\0', '0', '\0', '\r', '\0', '\n', '\0'}),
       .output = "1\r\n"},
      {.name = "MissingInput",
       .prepare = [](const ScratchDirectory&) {},
       .status = 2,
       .location = 1},
      {.name = "MissingInputLeavesAnOldOutput",
       .prepare = [](const ScratchDirectory& w) { WriteFile(w / "pair.out", kOldOutput); },
       .status = 2,
       .location = 1,
       .output = kOldOutput},
      {.name = "NoNumber",
       .prepare = InputAndOldOutput("abc"),
       .status = 106,
       .location = 2,
       .output = kOldOutput},
      {.name = "InputIsADirectory",
       .prepare = [](const ScratchDirectory& w) { fs::create_directory(w / "pair.in"); },
       .status = 5,
       .location = 1},
      // open(2) refuses a socket with ENXIO, reported as an I/O device error.
      {.name = "InputIsASocket",
       .applies = kLinuxOnly,
       .prepare =
           [](const ScratchDirectory& w) {
             WriteFile(w / "pair.out", kOldOutput);
             testing::BindUnixSocket(w / "pair.in");
           },
       .status = 93,
       .location = 1,
       .output = kOldOutput},
      {.name = "OutputIsASocket",
       .applies = kLinuxOnly,
       .prepare =
           [](const ScratchDirectory& w) {
             WriteFile(w / "pair.in", "5");
             testing::BindUnixSocket(w / "pair.out");
           },
       .status = 93,
       .location = 4},
      {.name = "OutputIsADirectory",
       .prepare =
           [](const ScratchDirectory& w) {
             WriteFile(w / "pair.in", "5");
             fs::create_directory(w / "pair.out");
           },
       .status = 5,
       .location = 4},
      {.name = "ReadOnlyOutput",
       .applies = kLinuxOnly,
       .prepare =
           [](const ScratchDirectory& w) {
             WriteFile(w / "pair.in", "5");
             WriteFile(w / "pair.out", kOldOutput);
             fs::permissions(w / "pair.in", kReadOnly);
             fs::permissions(w / "pair.out", kReadOnly);
           },
       .run = {.unprivileged = true},
       .status = 5,
       .location = 4,
       .output = kOldOutput},
      {.name = "OutputOnAFullDevice",
       .applies = kLinuxOnly,
       .prepare =
           [](const ScratchDirectory& w) {
             WriteFile(w / "pair.in", "5");
             fs::create_symlink("/dev/full", w / "pair.out");
           },
       .status = 112,
       .location = 5},
      {.name = "FileSizeLimit",
       .applies = kLinuxOnly,
       .prepare = Input("1000"),
       .run = {.fileSizeLimit = 0},
       .status = 223,
       .location = 6,
       .output = ""},
      // The first 5 of the 13 bytes went out: no fragment of the count may stay.
      {.name = "FileSizeLimitLeavesNoPartOfTheCount",
       .applies = kLinuxOnly,
       .prepare = InputAndOldOutput("$7FFFFFFF"),
       .run = {.fileSizeLimit = 5},
       .status = 223,
       .location = 6,
       .output = ""},
      {.name = "BrokenStandardOutputStillGivesTheNumber",
       .prepare = Input("abc"),
       .run = {.standardOutput = StandardOutput::kBroken},
       .status = 106},
      // A new "pair.out" gets mode 0666 less the umask, as any file a program creates; an
      // existing one keeps its own.
      {.name = "ANewOutputHasMode0666LessTheUmask022",
       .applies = kModesOfLinux,
       .prepare = Input("5"),
       .run = {.umask = 022},
       .output = "10\r\n",
       .mode = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
               fs::perms::others_read},
      {.name = "ANewOutputHasMode0666LessTheUmask002",
       .applies = kModesOfLinux,
       .prepare = Input("5"),
       .run = {.umask = 002},
       .output = "10\r\n",
       .mode = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
               fs::perms::group_write | fs::perms::others_read},
      {.name = "AnOldOutputKeepsItsMode",
       .applies = kModesOfLinux,
       .prepare =
           [](const ScratchDirectory& w) {
             WriteFile(w / "pair.in", "5");
             WriteFile(w / "pair.out", kOldOutput);
             fs::permissions(w / "pair.out", fs::perms::owner_read | fs::perms::owner_write);
           },
       .run = {.umask = 0},
       .output = "10\r\n",
       .mode = fs::perms::owner_read | fs::perms::owner_write},
  };
}

class EndToEndTest : public ::testing::TestWithParam<Case> {};

TEST_P(EndToEndTest, Run) {
  const Case& c = GetParam();
  if (const char* why = testing::WhyNotHere(c.applies)) {
    GTEST_SKIP() << why;
  }
  const ScratchDirectory workspace;
  c.prepare(workspace);
  const Outcome outcome = RunProgram(workspace.path(), c.run);
  ASSERT_TRUE(outcome.exited) << "killed by signal " << outcome.signal;
  EXPECT_EQ(outcome.status, c.status) << outcome.standardError;
  if (c.run.standardOutput == StandardOutput::kCaptured) {
    EXPECT_EQ(
        outcome.standardOutput,
        c.location == 0 ? std::string() : ReportBytes(static_cast<unsigned>(c.status), c.location));
  }
  const fs::path output = workspace / "pair.out";
  if (c.output) {
    EXPECT_EQ(ReadFile(output), *c.output);
  } else if (!fs::is_directory(output) && !fs::is_symlink(output) && !fs::is_socket(output)) {
    EXPECT_FALSE(fs::exists(output));
  }
  if (c.mode) {
    EXPECT_EQ(fs::status(output).permissions(), *c.mode);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, EndToEndTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case>& param) {
                           return param.param.name;
                         });

// The read-only "pair.out" that stops an ordinary user's run (ReadOnlyOutput) does not stop
// root's.
TEST(EndToEndPermissionTest, RootWritesOverAReadOnlyOutput) {
  if (::geteuid() != 0) {
    GTEST_SKIP() << "the tests do not run as root";
  }
  const ScratchDirectory workspace;
  WriteFile(workspace / "pair.in", "5");
  WriteFile(workspace / "pair.out", kOldOutput);
  fs::permissions(workspace / "pair.out", kReadOnly);
  const Outcome outcome = RunProgram(workspace.path());
  ASSERT_TRUE(outcome.exited) << "killed by signal " << outcome.signal;
  EXPECT_EQ(outcome.status, 0) << outcome.standardError;
  EXPECT_EQ(outcome.standardOutput, "");
  EXPECT_EQ(ReadFile(workspace / "pair.out"), "10\r\n");
}

// What --help prints, as a user reads it: on Windows with /? among the switches, the example in
// cmd's words and the .zip's documents named; on Linux with the manual page named.
constexpr std::string_view kLinuxUsage =
    "Usage: pair [--help | --version]\n"
    "\n"
    "Counts the pairs (i, j) with 1 <= i <= j <= N in which i divides j. The limit\n"
    "N is read from the file pair.in in the current directory, never from the\n"
    "command line, and the count is written with CR LF to the file pair.out:\n"
    "\n"
    "  echo 1000 > pair.in && pair && cat pair.out      (it shows 7069)\n"
    "\n"
    "The first file operation that fails stops the program with a one-line report\n"
    "on standard output and the error number as its exit status.\n"
    "\n"
    "  --help     show this text and exit\n"
    "  --version  show the version and exit\n"
    "\n"
    "A switch acts only alone: any other command line is ignored, and pair counts.\n"
    "The manual page pair(1) tells the rest.\n";
constexpr std::string_view kWindowsUsage =
    "Usage: pair [/? | --help | --version]\n"
    "\n"
    "Counts the pairs (i, j) with 1 <= i <= j <= N in which i divides j. The limit\n"
    "N is read from the file pair.in in the current directory, never from the\n"
    "command line, and the count is written with CR LF to the file pair.out:\n"
    "\n"
    "  >pair.in echo 1000                                      (in cmd)\n"
    "  Set-Content -Path pair.in -Value 1000 -Encoding Ascii   (in PowerShell)\n"
    "  pair\n"
    "  type pair.out                                           (it shows 7069)\n"
    "\n"
    "The first file operation that fails stops the program with a one-line report\n"
    "on standard output and the error number as its exit status.\n"
    "\n"
    "  /?, --help  show this text and exit\n"
    "  --version   show the version and exit\n"
    "\n"
    "A switch acts only alone: any other command line is ignored, and pair counts.\n"
    "The .zip's README.txt and manual.html tell more.\n";

bool UnderWine() { return testing::Runner() == testing::RunnerKind::kWine; }

std::string Usage() { return std::string(UnderWine() ? kWindowsUsage : kLinuxUsage); }

// A lone --help or --version, or /? on Windows, is answered on standard output, and no file is
// opened, created or changed; any other arguments are ignored and the run is the usual one.
TEST(EndToEndCommandLineTest, HelpAndVersionTouchNoFile) {
  const std::string version = PAIR_PROJECT_VERSION;
  struct CommandLineCase {
    std::vector<std::string> arguments = {};
    StandardOutput standardOutput = StandardOutput::kCaptured;
    int status = 0;
    std::string printed = {};
    std::string output = {};  // what "pair.out" holds afterwards
    bool oldOutput = true;    // whether there is a "pair.out" before; without, none after help
  };
  // On Linux "/?" is an ordinary argument, ignored as any other.
  const CommandLineCase slashQuestionMark =
      UnderWine() ? CommandLineCase{.arguments = {"/?"},
                                    .printed = testing::AsPrinted(Usage()),
                                    .oldOutput = false}
                  : CommandLineCase{.arguments = {"/?"}, .output = "7069\r\n", .oldOutput = false};
  const CommandLineCase cases[] = {
      slashQuestionMark,
      {.arguments = {"/?", "x"}, .output = "7069\r\n"},
      {.arguments = {"--version"},
       .printed = testing::AsPrinted("pair " + version + "\n"),
       .output = kOldOutput},
      {.arguments = {"--help"}, .printed = testing::AsPrinted(Usage()), .output = kOldOutput},
      // The text that cannot get out is a failure, and says so in the status.
      {.arguments = {"--version"},
       .standardOutput = StandardOutput::kFullDevice,
       .status = 112,
       .output = kOldOutput},
      {.arguments = {"--help", "--version"}, .output = "7069\r\n"},
      {.arguments = {"-h"}, .output = "7069\r\n"},
      {.arguments = {"--HELP"}, .output = "7069\r\n"},
  };
  for (const CommandLineCase& c : cases) {
    std::string name;
    for (const std::string& argument : c.arguments) {
      name += argument + " ";
    }
    const ScratchDirectory workspace;
    WriteFile(workspace / "pair.in", "1000\r\n");
    if (c.oldOutput) {
      WriteFile(workspace / "pair.out", kOldOutput);
    }
    const Outcome outcome =
        RunProgram(workspace.path(), {.standardOutput = c.standardOutput}, c.arguments);
    ASSERT_TRUE(outcome.exited) << name << "killed by signal " << outcome.signal;
    EXPECT_EQ(outcome.status, c.status) << name;
    EXPECT_EQ(outcome.standardOutput, c.printed) << name;
    std::map<std::string, std::string> expected = {{"pair.in", "1000\r\n"}};
    if (c.oldOutput || !c.output.empty()) {
      expected["pair.out"] = c.output;
    }
    EXPECT_EQ(testing::DirectoryEntries(workspace.path()), expected) << name;
  }
}

// Standard descriptors closed when the program starts: one at a time, all together, and all
// with no /dev/null to be had. No data file may take their place: a good run writes the count
// to "pair.out" and nothing anywhere else, and a failure gives its number as the status, its
// report on standard output when descriptor 1 is open, and no report inside any file.
std::vector<Case> ClosedDescriptorCases() {
  struct Closed {
    const char* name;
    std::vector<int> descriptors = {};
    bool withoutDevNull = false;
  };
  const Closed closedSets[] = {
      {.name = "InputClosed", .descriptors = {0}},
      {.name = "OutputClosed", .descriptors = {1}},
      {.name = "ErrorClosed", .descriptors = {2}},
      {.name = "AllClosed", .descriptors = {0, 1, 2}},
      {.name = "AllClosedWithoutDevNull", .descriptors = {0, 1, 2}, .withoutDevNull = true},
  };
  const auto files = [](const char* input) -> Prepare {
    return [input](const ScratchDirectory& w) {
      if (input != nullptr) {
        WriteFile(w / "pair.in", input);
      }
      WriteFile(w / "pair.out", kOldOutput);
    };
  };
  const Case runs[] = {
      {.name = "Success", .prepare = files("1000"), .output = "7069\r\n"},
      {.name = "MissingInput",
       .prepare = files(nullptr),
       .status = 2,
       .location = 1,
       .output = kOldOutput},
      {.name = "InvalidInput",
       .prepare = files("abc"),
       .status = 106,
       .location = 2,
       .output = kOldOutput},
      // The report follows a failed write-out, with "pair.out" still open and able to take
      // 5 bytes: a "pair.out" left on descriptor 1 would receive the report's first 5.
      {.name = "FailedWriteOut",
       .applies = kLinuxOnly,
       .prepare = files("1000"),
       .run = {.fileSizeLimit = 5},
       .status = 223,
       .location = 6,
       .output = ""},
  };
  // With 0 and 1 closed, Wine's own socket to its wineserver can take descriptor 1; the report
  // then goes into it, and the wineserver ends the process with a status of Wine's
  // (docs/windows.md).
  constexpr Applies kNotWhereWineTakesTheirPlaces = {
      .notUnderWine =
          "with 0, 1 and 2 all closed, Wine's own descriptors take their places, and "
          "the standard output handle may lead to one of its sockets"};
  std::vector<Case> cases;
  for (const Closed& closed : closedSets) {
    for (const Case& run : runs) {
      Case c = run;
      c.name = std::string(closed.name) + "_" + run.name;
      c.run.closedDescriptors = closed.descriptors;
      c.run.withoutDevNull = closed.withoutDevNull;
      if (closed.withoutDevNull) {
        c.applies = kLinuxOnly;
      } else if (closed.descriptors.size() == 3 && run.status != 0 &&
                 run.applies.notUnderWine == nullptr) {
        c.applies = kNotWhereWineTakesTheirPlaces;
      }
      cases.push_back(c);
    }
  }
  return cases;
}

class ClosedDescriptorTest : public ::testing::TestWithParam<Case> {};

TEST_P(ClosedDescriptorTest, Run) {
  const Case& c = GetParam();
  if (const char* why = testing::WhyNotHere(c.applies)) {
    GTEST_SKIP() << why;
  }
  const ScratchDirectory workspace;
  c.prepare(workspace);
  std::map<std::string, std::string> expectedFiles = testing::DirectoryEntries(workspace.path());
  if (c.output) {
    expectedFiles["pair.out"] = *c.output;
  } else {
    expectedFiles.erase("pair.out");
  }
  const Outcome outcome = RunProgram(workspace.path(), c.run);
  if (c.run.withoutDevNull && outcome.exited && outcome.status == testing::kChildNoSandbox) {
    // CI asks for these cases to run, so that they cannot be skipped there unseen.
    if (std::getenv("PAIR_REQUIRE_MOUNT_NAMESPACE") != nullptr) {
      FAIL() << "no mount namespace can be made here, and PAIR_REQUIRE_MOUNT_NAMESPACE is set";
    }
    GTEST_SKIP() << "no mount namespace can be made here";
  }
  ASSERT_TRUE(outcome.exited) << "killed by signal " << outcome.signal;
  ASSERT_NE(outcome.status, testing::kChildNotAsAsked)
      << "a descriptor to close, or /dev/null, was still there";
  EXPECT_EQ(outcome.status, c.status) << outcome.standardError;
  const auto isOpen = [&c](int descriptor) {
    const std::vector<int>& closed = c.run.closedDescriptors;
    return std::find(closed.begin(), closed.end(), descriptor) == closed.end();
  };
  if (isOpen(1)) {
    EXPECT_EQ(
        outcome.standardOutput,
        c.location == 0 ? std::string() : ReportBytes(static_cast<unsigned>(c.status), c.location));
  }
  if (isOpen(2)) {
    EXPECT_EQ(outcome.standardError, "");
  }
  EXPECT_EQ(testing::DirectoryEntries(workspace.path()), expectedFiles);
}

INSTANTIATE_TEST_SUITE_P(Cases, ClosedDescriptorTest, ::testing::ValuesIn(ClosedDescriptorCases()),
                         [](const ::testing::TestParamInfo<Case>& param) {
                           return param.param.name;
                         });

constexpr Applies kLockedByLinux = {.notUnderWine = "the lock is taken by a Linux process"};

// Another process holding a file in a way that conflicts, as Windows share modes would refuse:
// a lock as another run takes, or a record lock, as fcntl(F_SETLK) and lockf(3) take, on the
// whole file or on its first byte alone.
TEST(EndToEndLockTest, AFileHeldByAnotherProcessIsNeitherReadNorChanged) {
  if (const char* why = testing::WhyNotHere(kLockedByLinux)) {
    GTEST_SKIP() << why;
  }
  struct LockCase {
    const char* file;
    short type;
    testing::LockKind kind;
    unsigned location;
    off_t length = 0;
  };
  constexpr testing::LockKind kRun = testing::LockKind::kOpenFileDescription;
  constexpr testing::LockKind kRecord = testing::LockKind::kRecord;
  for (const LockCase& c :
       {LockCase{"pair.out", F_WRLCK, kRun, 4}, LockCase{"pair.out", F_RDLCK, kRun, 4},
        LockCase{"pair.in", F_WRLCK, kRun, 1}, LockCase{"pair.out", F_WRLCK, kRecord, 4},
        LockCase{"pair.out", F_RDLCK, kRecord, 4}, LockCase{"pair.in", F_WRLCK, kRecord, 1},
        LockCase{"pair.out", F_WRLCK, kRecord, 4, 1},
        LockCase{"pair.in", F_WRLCK, kRecord, 1, 1}}) {
    const std::string what = std::string(c.file) + (c.kind == kRun ? " (as a run" : " (record") +
                             (c.type == F_WRLCK ? ", for writing" : ", for reading") +
                             (c.length == 1 ? ", its first byte)" : ")");
    const ScratchDirectory workspace;
    WriteFile(workspace / "pair.in", "5");
    WriteFile(workspace / "pair.out", kOldOutput);
    const testing::HeldLock lock(workspace / c.file, c.type, 0, c.kind, c.length);
    const Outcome outcome = RunProgram(workspace.path());
    EXPECT_EQ(outcome.status, 32) << what;
    EXPECT_EQ(outcome.standardOutput, ReportBytes(32, c.location)) << what;
    EXPECT_EQ(ReadFile(workspace / "pair.out"), kOldOutput) << what;
  }
}

// A whole-file lock, as flock(1) takes, is of another kind than the program's own, and a reader
// that only holds the file open, as tail -f does, takes none: neither stops a run. Nor does a
// read lock on "pair.in", as another run holds while it reads.
TEST(EndToEndLockTest, AWholeFileLockAReaderOrAReadLockOnTheInputDoesNotStopARun) {
  if (const char* why = testing::WhyNotHere(kLockedByLinux)) {
    GTEST_SKIP() << why;
  }
  struct HoldCase {
    const char* what;
    const char* file;
    short type;
    testing::LockKind kind;
  };
  for (const HoldCase& c :
       {HoldCase{"flock -x", "pair.out", F_WRLCK, testing::LockKind::kWholeFile},
        HoldCase{"flock -s", "pair.out", F_RDLCK, testing::LockKind::kWholeFile},
        HoldCase{"tail -f", "pair.out", F_RDLCK, testing::LockKind::kOpenOnly},
        HoldCase{"pair.in (as a run, for reading)", "pair.in", F_RDLCK,
                 testing::LockKind::kOpenFileDescription},
        HoldCase{"pair.in (record, for reading)", "pair.in", F_RDLCK,
                 testing::LockKind::kRecord}}) {
    const ScratchDirectory workspace;
    WriteFile(workspace / "pair.in", "5");
    WriteFile(workspace / "pair.out", kOldOutput);
    const testing::HeldLock lock(workspace / c.file, c.type, 0, c.kind);
    const Outcome outcome = RunProgram(workspace.path());
    EXPECT_EQ(outcome.status, 0) << c.what;
    EXPECT_EQ(outcome.standardOutput, "") << c.what;
    EXPECT_EQ(ReadFile(workspace / "pair.out"), "10\r\n") << c.what;
  }
}

// Share modes bind files only: a device or a FIFO that others hold locked is still used.
TEST(EndToEndLockTest, DevicesAndFifosAreUsedWhateverLocksOthersHold) {
  if (const char* why = testing::WhyNotHere(kLockedByLinux)) {
    GTEST_SKIP() << why;
  }
  {
    const ScratchDirectory workspace;
    WriteFile(workspace / "pair.in", "5");
    fs::create_symlink("/dev/null", workspace / "pair.out");
    const testing::HeldLock lock("/dev/null", F_RDLCK);
    const Outcome outcome = RunProgram(workspace.path());
    EXPECT_EQ(outcome.status, 0) << "pair.out on /dev/null";
    EXPECT_EQ(outcome.standardOutput, "") << "pair.out on /dev/null";
  }
  {
    const ScratchDirectory workspace;
    fs::create_symlink("/dev/null", workspace / "pair.in");
    const testing::HeldLock lock("/dev/null", F_WRLCK);
    const Outcome outcome = RunProgram(workspace.path());
    EXPECT_EQ(outcome.status, 0) << "pair.in on /dev/null";
    EXPECT_EQ(outcome.standardOutput, "") << "pair.in on /dev/null";
    EXPECT_EQ(ReadFile(workspace / "pair.out"), "0\r\n") << "pair.in on /dev/null";
  }
  {
    const ScratchDirectory workspace;
    WriteFile(workspace / "pair.in", "1000");
    const fs::path fifo = workspace / "pair.out";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0) << std::strerror(errno);
    // The lock holder is a reader too, so the program's open does not wait.
    const testing::HeldLock lock(fifo, F_RDLCK, O_NONBLOCK);
    const Outcome outcome = RunProgram(workspace.path());
    EXPECT_EQ(outcome.status, 0) << "pair.out a FIFO";
    EXPECT_EQ(outcome.standardOutput, "") << "pair.out a FIFO";
    EXPECT_EQ(lock.ReadAvailable(), "7069\r\n");
  }
}

// A run held by strace just after it has emptied "pair.out": the file is empty, and another
// process's lock on it, even for reading, is refused, until the run writes the count.
TEST(EndToEndLockTest, WhileARunWritesTheOutputItIsEmptyAndCannotBeLockedEvenForReading) {
  if (const char* why = testing::WhyNotHere(kLockedByLinux)) {
    GTEST_SKIP() << why;
  }
  if (testing::Runner() != testing::RunnerKind::kNone) {
    GTEST_SKIP() << "strace runs the program without its runner";
  }
  // The configure says so, and CI fails on what it left out.
  if (!testing::StraceInstalled()) {
    GTEST_SKIP() << "strace is not installed";
  }
  const ScratchDirectory workspace;
  WriteFile(workspace / "pair.in", "1000");
  WriteFile(workspace / "pair.out", kOldOutput);
  const int descriptor = ::open((workspace / "pair.out").c_str(), O_RDONLY);
  ASSERT_NE(descriptor, -1) << std::strerror(errno);
  testing::TracedRun run;
  std::thread held([&run, &workspace] {
    testing::TraceOptions options;
    options.injection = "ftruncate:delay_exit=2000000";
    run = testing::RunTraced(workspace.path(), options);
  });
  // Until the run's lock shows and the file is empty, for at most 5 s.
  bool emptied = false;
  for (int tries = 0; tries < 500 && !emptied; ++tries) {
    struct flock probe = {};
    probe.l_type = F_RDLCK;
    probe.l_whence = SEEK_SET;
    struct stat status = {};
    emptied = ::fcntl(descriptor, F_OFD_GETLK, &probe) == 0 && probe.l_type != F_UNLCK &&
              ::fstat(descriptor, &status) == 0 && status.st_size == 0;
    if (!emptied) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  struct flock lock = {};
  lock.l_type = F_RDLCK;
  lock.l_whence = SEEK_SET;
  const int locked = ::fcntl(descriptor, F_OFD_SETLK, &lock);
  const int error = errno;
  held.join();
  ::close(descriptor);
  EXPECT_TRUE(emptied) << "no lock and no empty pair.out seen while the run was held";
  EXPECT_EQ(locked, -1);
  EXPECT_EQ(error, EAGAIN) << std::strerror(error);
  EXPECT_EQ(run.outcome.status, 0) << run.outcome.standardError;
  EXPECT_EQ(ReadFile(workspace / "pair.out"), "7069\r\n");
}

constexpr Applies kFifosOfLinux = {.notUnderWine = "FIFOs are Linux files"};

// Whether the child is still running, without reaping it.
bool StillRunning(const testing::Started& started) {
  siginfo_t info = {};
  return ::waitid(P_PID, static_cast<id_t>(started.child), &info, WEXITED | WNOHANG | WNOWAIT) ==
             0 &&
         info.si_pid == 0;
}

// "pair.in" a FIFO that holds more than one block: the run takes the 128-byte block in which
// the word ends, and leaves the rest in the FIFO.
TEST(EndToEndFifoTest, AnInputFifoGivesUpOnlyTheBlockInWhichTheWordEnds) {
  if (const char* why = testing::WhyNotHere(kFifosOfLinux)) {
    GTEST_SKIP() << why;
  }
  const ScratchDirectory workspace;
  const fs::path fifo = workspace / "pair.in";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0) << std::strerror(errno);
  // Reading and writing, so that the run's open does not wait for a writer.
  const int descriptor = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);
  ASSERT_NE(descriptor, -1) << std::strerror(errno);
  const std::string content = "5 " + std::string(254, 'y');
  ASSERT_EQ(::write(descriptor, content.data(), content.size()),
            static_cast<ssize_t>(content.size()));
  const Outcome outcome = RunProgram(workspace.path());
  std::string left(content.size(), '\0');
  const ssize_t got = ::read(descriptor, left.data(), left.size());
  ::close(descriptor);
  EXPECT_EQ(outcome.status, 0) << outcome.standardError;
  EXPECT_EQ(ReadFile(workspace / "pair.out"), "10\r\n");
  EXPECT_EQ(got, 128);
}

// "pair.in" a FIFO whose writer has sent a word and no blank after it: the word may go on, so
// the run waits until the writer closes the FIFO.
TEST(EndToEndFifoTest, AWordWithNoBlankAfterItKeepsTheRunWaitingForTheWriter) {
  if (const char* why = testing::WhyNotHere(kFifosOfLinux)) {
    GTEST_SKIP() << why;
  }
  const ScratchDirectory workspace;
  const fs::path fifo = workspace / "pair.in";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0) << std::strerror(errno);
  const int writer = ::open(fifo.c_str(), O_RDWR);
  ASSERT_NE(writer, -1) << std::strerror(errno);
  ASSERT_EQ(::write(writer, "5", 1), 1);
  const testing::Started started =
      testing::StartProgram(workspace.path(), {.timeOut = std::chrono::seconds(20)});
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const bool waited = StillRunning(started);
  ::close(writer);
  const Outcome outcome = testing::Finish(started);
  EXPECT_TRUE(waited) << "the run ended while the writer still had the FIFO open";
  EXPECT_EQ(outcome.status, 0) << outcome.standardError;
  EXPECT_EQ(ReadFile(workspace / "pair.out"), "10\r\n");
}

// Whether process `child` has the file of `target` open for writing and waiting, as the program
// opens it; the test's own descriptors, which a child has until its exec, do not wait. A
// descriptor may close between the look at it and the read of its flags (qemu-user opens and
// closes files of its own): it is then no answer yet.
bool OpensToWrite(pid_t child, const struct stat& target) {
  const std::string process = "/proc/" + std::to_string(child);
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(process + "/fd", error)) {
    struct stat status = {};
    if (::stat(entry.path().c_str(), &status) != 0 || status.st_dev != target.st_dev ||
        status.st_ino != target.st_ino) {
      continue;
    }
    // Read with the system's calls: a stream's read throws when the descriptor has gone.
    const int fdinfo =
        ::open((process + "/fdinfo/" + entry.path().filename().string()).c_str(), O_RDONLY);
    if (fdinfo == -1) {
      continue;
    }
    std::string info(256, '\0');
    const ssize_t length = ::read(fdinfo, info.data(), info.size());
    ::close(fdinfo);
    info.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
    const std::size_t at = info.find("flags:");
    if (at == std::string::npos) {
      continue;
    }
    const unsigned long flags = std::stoul(info.substr(at + 6), nullptr, 8);
    if ((flags & O_ACCMODE) == O_WRONLY && (flags & O_NONBLOCK) == 0) {
      return true;
    }
  }
  return false;
}

// "pair.out" a FIFO gets the count at the close: with the FIFO full, the run's write waits
// there, and the reader going away then fails it with a broken pipe.
TEST(EndToEndFifoTest, AnOutputFifoWhoseReaderWentAwayGives232AtTheClose) {
  if (const char* why = testing::WhyNotHere(kFifosOfLinux)) {
    GTEST_SKIP() << why;
  }
  const ScratchDirectory workspace;
  WriteFile(workspace / "pair.in", "1000");
  const fs::path fifo = workspace / "pair.out";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0) << std::strerror(errno);
  struct stat target = {};
  ASSERT_EQ(::stat(fifo.c_str(), &target), 0) << std::strerror(errno);
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_NE(reader, -1) << std::strerror(errno);
  const int filler = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
  ASSERT_NE(filler, -1) << std::strerror(errno);
  while (::write(filler, "x", 1) == 1) {
  }
  ASSERT_EQ(errno, EAGAIN) << std::strerror(errno);
  const testing::Started started =
      testing::StartProgram(workspace.path(), {.timeOut = std::chrono::seconds(20)});
  bool opened = false;
  for (int tries = 0; tries < 1000 && !opened; ++tries) {
    opened = OpensToWrite(started.child, target);
    if (!opened) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  ::close(reader);
  const Outcome outcome = testing::Finish(started);
  ::close(filler);
  EXPECT_TRUE(opened) << "the run did not open the FIFO within 10 s";
  EXPECT_EQ(outcome.status, 232) << outcome.standardError;
  EXPECT_EQ(outcome.standardOutput, ReportBytes(232, 6));
}

// The same refusal from Windows itself: a share mode held by another Windows process.
TEST(EndToEndLockTest, AnOutputHeldByAnotherWindowsProcessIsNotChanged) {
  if (const char* why = testing::WhyNotHere(
          {.onlyUnderWine = "needs Wine to start a Windows process that holds the file"})) {
    GTEST_SKIP() << why;
  }
  const ScratchDirectory workspace;
  WriteFile(workspace / "pair.in", "5");
  WriteFile(workspace / "pair.out", kOldOutput);
  Outcome outcome;
  {
    const testing::HeldByWindowsProcess holder(workspace.path(), "pair.out");
    ASSERT_TRUE(holder.holding());
    outcome = RunProgram(workspace.path());
  }
  ASSERT_TRUE(outcome.exited) << "killed by signal " << outcome.signal;
  EXPECT_EQ(outcome.status, 32);
  EXPECT_EQ(outcome.standardOutput, ReportBytes(32, 4));
  EXPECT_EQ(ReadFile(workspace / "pair.out"), kOldOutput);
}

// Every Wine start is made so; a run with the layout fixed has the kernel's randomisation off.
TEST(EndToEndHarnessTest, AFixedLayoutRunHasAddressRandomisationOff) {
  const ScratchDirectory workspace;
  for (const bool fixed : {false, true}) {
    const Outcome outcome = testing::Run({.command = {"cat", "/proc/self/personality"},
                                          .directory = workspace.path(),
                                          .fixedAddresses = fixed});
    ASSERT_TRUE(outcome.exited) << "killed by signal " << outcome.signal;
    ASSERT_EQ(outcome.status, 0) << outcome.standardError;
    const unsigned long personality = std::stoul(outcome.standardOutput, nullptr, 16);
    EXPECT_EQ((personality & ADDR_NO_RANDOMIZE) != 0, fixed) << outcome.standardOutput;
  }
}

// The rounds of the concurrency case: fewer where each run is emulated and slow.
int ConcurrentRounds() {
  const char* text = std::getenv("PAIR_CONCURRENT_ROUNDS");
  if (text == nullptr || *text == '\0') {
    return 20;
  }
  char* end = nullptr;
  const long rounds = std::strtol(text, &end, 10);
  if (*end != '\0' || rounds < 1 || rounds > 1000) {
    ADD_FAILURE() << "PAIR_CONCURRENT_ROUNDS must be a number from 1 to 1000, not " << text;
    return 0;
  }
  return static_cast<int>(rounds);
}

// Many runs started at once in one directory: each one either writes "pair.out" whole or is
// refused with 32, and the file, read back under a shared lock, is never torn.
TEST(EndToEndConcurrencyTest, SimultaneousRunsNeverTearTheOutput) {
  constexpr int kRuns = 32;
  const int rounds = ConcurrentRounds();
  for (int round = 0; round < rounds; ++round) {
    const ScratchDirectory workspace;
    WriteFile(workspace / "pair.in", "1000\r\n");
    if (round % 2 == 1) {
      WriteFile(workspace / "pair.out", kOldOutput);
    }
    testing::Gate gate{-1, -1};
    ASSERT_EQ(::pipe(gate.data()), 0) << std::strerror(errno);
    std::vector<testing::Started> runs;
    for (int run = 0; run < kRuns; ++run) {
      runs.push_back(testing::StartProgram(workspace.path(), {.gate = &gate}));
    }
    ::close(gate[0]);
    ::close(gate[1]);  // let them all go

    int succeeded = 0;
    for (const testing::Started& started : runs) {
      const Outcome outcome = testing::Finish(started);
      ASSERT_TRUE(outcome.exited) << "round " << round << ": killed by signal " << outcome.signal;
      if (outcome.status == 0) {
        ++succeeded;
        EXPECT_EQ(outcome.standardOutput, "") << "round " << round;
      } else {
        EXPECT_EQ(outcome.status, 32)
            << "round " << round << ", standard error: " << outcome.standardError;
        EXPECT_EQ(outcome.standardOutput, ReportBytes(32, 4)) << "round " << round;
      }
    }
    EXPECT_GE(succeeded, 1) << "round " << round;

    const testing::HeldLock shared(workspace / "pair.out", F_RDLCK);
    EXPECT_EQ(ReadFile(workspace / "pair.out"), "7069\r\n") << "round " << round;
  }
}

}  // namespace
}  // namespace pair
