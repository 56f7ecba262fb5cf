// Runs the built program as its own process in fresh temporary directories on real files.
// PAIR_EXECUTABLE names the program; PAIR_RUNNER, when set, is a command that runs it (an
// emulator), and PAIR_RUNNER_KIND says which kind: "wine" for a Windows build, where the cases
// that need a means only Linux has are skipped, or "qemu-user" for a Linux build of another
// processor, which runs on this kernel and so takes those cases too. PAIR_HOLD_FILE names
// hold_file.exe of the same Windows build, for the case that needs Wine.
// PAIR_CONCURRENT_ROUNDS, when set, is the number of rounds of the concurrency case.

#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "counting/information_text.h"
#include "report_bytes.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace pair {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteAll(const fs::path& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
  ASSERT_TRUE(out.good()) << path;
}

enum class StandardOutput { kCaptured, kClosed, kBroken, kFullDevice };

struct RunOptions {
  StandardOutput standardOutput = StandardOutput::kCaptured;
  std::optional<rlim_t> fileSizeLimit;
  bool unprivileged = false;
  // Given to the program after its name.
  std::vector<std::string> arguments;
};

RunOptions WithStandardOutput(StandardOutput standardOutput) {
  RunOptions options;
  options.standardOutput = standardOutput;
  return options;
}

RunOptions WithFileSizeLimit(rlim_t limit) {
  RunOptions options;
  options.fileSizeLimit = limit;
  return options;
}

RunOptions Unprivileged() {
  RunOptions options;
  options.unprivileged = true;
  return options;
}

struct Outcome {
  bool exited = false;
  int status = -1;
  int signal = 0;
  std::string standardOutput;
};

// A fresh directory for one run, removed afterwards.
class Workspace {
 public:
  Workspace() {
    std::string pattern = (fs::temp_directory_path() / "pair-e2e-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
      ADD_FAILURE() << "mkdtemp: " << std::strerror(errno);
    }
    root_ = pattern;
    fs::permissions(root_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                               fs::perms::others_read | fs::perms::others_exec);
  }
  Workspace(const Workspace&) = delete;
  Workspace& operator=(const Workspace&) = delete;
  ~Workspace() {
    std::error_code ignored;
    fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(root_, ignored);
  }

  [[nodiscard]] const fs::path& path() const { return root_; }
  [[nodiscard]] fs::path operator/(const char* name) const { return root_ / name; }

 private:
  fs::path root_;
};

const char* Runner() {
  const char* runner = std::getenv("PAIR_RUNNER");
  return runner != nullptr && *runner != '\0' ? runner : nullptr;
}

enum class RunnerKind { kNone, kWine, kQemuUser };

RunnerKind Kind() {
  if (Runner() == nullptr) {
    return RunnerKind::kNone;
  }
  const char* kind = std::getenv("PAIR_RUNNER_KIND");
  const std::string name = kind == nullptr ? "" : kind;
  if (name == "wine") {
    return RunnerKind::kWine;
  }
  if (name == "qemu-user") {
    return RunnerKind::kQemuUser;
  }
  ADD_FAILURE() << "PAIR_RUNNER needs PAIR_RUNNER_KIND wine or qemu-user, not '" << name << "'";
  return RunnerKind::kWine;
}

bool UnderWine() { return Kind() == RunnerKind::kWine; }

// A Windows build: the suites under Wine name the Windows helper that holds files.
bool WindowsBuild() { return std::getenv("PAIR_HOLD_FILE") != nullptr; }

// Text as a program of the build under test prints it: CR LF line ends on Windows.
std::string AsPrinted(std::string_view text) {
  std::string printed;
  for (const char character : text) {
    if (character == '\n' && WindowsBuild()) {
      printed += '\r';
    }
    printed += character;
  }
  return printed;
}

// A run that has been started and not yet waited for.
struct Started {
  pid_t child = -1;
  int output = -1;  // the reading end of its standard output, if captured
  fs::path copy;    // a copy of the program made for the run, removed afterwards
};

// A pipe that holds started runs back until its writing end is closed.
using Gate = std::array<int, 2>;

// Starts the program in `directory`. Behind a `gate`, the child waits to exec until the gate
// opens, so that many runs can be let go at once.
Started Start(const fs::path& directory, const RunOptions& options = {},
              const Gate* gate = nullptr) {
  const char* executable = std::getenv("PAIR_EXECUTABLE");
  if (executable == nullptr) {
    ADD_FAILURE() << "PAIR_EXECUTABLE is not set";
    return {};
  }
  Started started;
  fs::path program = fs::absolute(executable);
  if (options.unprivileged) {
    // A copy that any user can run, wherever the build lies.
    program = directory.parent_path() / (directory.filename().string() + "-program");
    fs::copy_file(fs::absolute(executable), program, fs::copy_options::overwrite_existing);
    fs::permissions(program, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                 fs::perms::others_read | fs::perms::others_exec);
    started.copy = program;
  }
  // The command, made before the fork: the child may only make async-signal-safe calls.
  std::vector<std::string> words;
  if (const char* runner = Runner(); runner != nullptr) {
    words.emplace_back(runner);
  }
  words.push_back(program.string());
  words.insert(words.end(), options.arguments.begin(), options.arguments.end());
  std::vector<char*> command;
  for (std::string& word : words) {
    command.push_back(word.data());
  }
  command.push_back(nullptr);
  std::array<int, 2> output{-1, -1};
  if (::pipe(output.data()) != 0) {
    ADD_FAILURE() << "pipe: " << std::strerror(errno);
    return started;
  }
  if (options.standardOutput == StandardOutput::kBroken ||
      options.standardOutput == StandardOutput::kFullDevice) {
    ::close(output[0]);
    output[0] = -1;
  }
  const pid_t child = ::fork();
  if (child == 0) {
    // Only async-signal-safe calls from here to exec.
    if (::chdir(directory.c_str()) != 0) {
      ::_exit(120);
    }
    if (options.standardOutput == StandardOutput::kClosed) {
      ::close(1);
    } else if (options.standardOutput == StandardOutput::kFullDevice) {
      const int full = ::open("/dev/full", O_WRONLY);
      if (full == -1 || ::dup2(full, 1) != 1) {
        ::_exit(121);
      }
      ::close(full);
    } else if (::dup2(output[1], 1) != 1) {
      ::_exit(121);
    }
    if (output[0] != -1) {
      ::close(output[0]);
    }
    ::close(output[1]);
    const int input = ::open("/dev/null", O_RDONLY);
    if (input == -1 || ::dup2(input, 0) != 0) {
      ::_exit(122);
    }
    if (options.fileSizeLimit) {
      const struct rlimit limit = {*options.fileSizeLimit, *options.fileSizeLimit};
      if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) {
        ::_exit(123);
      }
    }
    if (gate != nullptr) {
      ::close((*gate)[1]);
      char ignored = 0;
      while (::read((*gate)[0], &ignored, 1) == -1 && errno == EINTR) {
      }
      ::close((*gate)[0]);
    }
    if (options.unprivileged && ::geteuid() == 0) {
      constexpr uid_t kNobody = 65534;
      if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) {
        ::_exit(124);
      }
    }
    ::execvp(command[0], command.data());
    ::_exit(127);
  }
  ::close(output[1]);
  if (child == -1) {
    ADD_FAILURE() << "fork: " << std::strerror(errno);
    if (output[0] != -1) {
      ::close(output[0]);
    }
    return started;
  }
  started.child = child;
  started.output = output[0];
  return started;
}

// Reads what a started run writes to standard output and waits for it to end.
Outcome Finish(const Started& started) {
  Outcome outcome;
  if (started.output != -1) {
    std::array<char, 256> buffer{};
    ssize_t got = 0;
    while ((got = ::read(started.output, buffer.data(), buffer.size())) > 0) {
      outcome.standardOutput.append(buffer.data(), static_cast<std::size_t>(got));
    }
    ::close(started.output);
  }
  if (started.child != -1) {
    int status = 0;
    while (::waitpid(started.child, &status, 0) == -1 && errno == EINTR) {
    }
    outcome.exited = WIFEXITED(status);
    outcome.status = outcome.exited ? WEXITSTATUS(status) : -1;
    outcome.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  }
  if (!started.copy.empty()) {
    fs::remove(started.copy);
  }
  return outcome;
}

// Runs the program in `directory` and waits for it.
Outcome RunIn(const fs::path& directory, const RunOptions& options = {}) {
  return Finish(Start(directory, options));
}

// Holds an open-file-description lock on a file, as another run of the program would.
class HeldLock {
 public:
  // `flags` are added to the open, such as O_NONBLOCK for a FIFO that has no writer.
  HeldLock(const fs::path& path, short type, int flags = 0) {
    descriptor_ = ::open(path.c_str(), (type == F_WRLCK ? O_WRONLY : O_RDONLY) | flags);
    struct flock lock = {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    if (descriptor_ == -1 || ::fcntl(descriptor_, F_OFD_SETLK, &lock) != 0) {
      ADD_FAILURE() << "lock " << path << ": " << std::strerror(errno);
    }
  }
  HeldLock(const HeldLock&) = delete;
  HeldLock& operator=(const HeldLock&) = delete;
  ~HeldLock() { ::close(descriptor_); }

  // What can be read through the held descriptor now, without waiting.
  [[nodiscard]] std::string ReadAvailable() const {
    std::string content;
    std::array<char, 256> buffer{};
    ssize_t got = 0;
    while ((got = ::read(descriptor_, buffer.data(), buffer.size())) > 0) {
      content.append(buffer.data(), static_cast<std::size_t>(got));
    }
    return content;
  }

 private:
  int descriptor_ = -1;
};

// A Windows process, hold_file under the runner, holding a file open for writing with the
// share mode the program itself uses; it is killed when the test is done with it.
class HeldByWindowsProcess {
 public:
  HeldByWindowsProcess(const fs::path& directory, const char* name) {
    const char* holder = std::getenv("PAIR_HOLD_FILE");
    const char* runner = Runner();
    if (holder == nullptr || runner == nullptr) {
      ADD_FAILURE() << "PAIR_HOLD_FILE and PAIR_RUNNER must both be set";
      return;
    }
    const std::string program = fs::absolute(holder).string();
    std::array<int, 2> output{-1, -1};
    if (::pipe(output.data()) != 0) {
      ADD_FAILURE() << "pipe: " << std::strerror(errno);
      return;
    }
    child_ = ::fork();
    if (child_ == 0) {
      // Its complaints go to the pipe too, so that a failure to hold shows why.
      const int input = ::open("/dev/null", O_RDONLY);
      if (::chdir(directory.c_str()) != 0 || input == -1 || ::dup2(input, 0) != 0 ||
          ::dup2(output[1], 1) != 1 || ::dup2(output[1], 2) != 2) {
        ::_exit(120);
      }
      ::close(output[0]);
      ::close(output[1]);
      // Long enough for any run of the program, short enough if the kill goes astray.
      ::execlp(runner, runner, program.c_str(), name, "60", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(output[1]);
    if (child_ == -1) {
      ADD_FAILURE() << "fork: " << std::strerror(errno);
      ::close(output[0]);
      return;
    }
    std::string said;
    std::array<char, 64> buffer{};
    ssize_t got = 0;
    while (said.find("held\r\n") == std::string::npos &&
           (got = ::read(output[0], buffer.data(), buffer.size())) > 0) {
      said.append(buffer.data(), static_cast<std::size_t>(got));
    }
    ::close(output[0]);
    holding_ = said.find("held\r\n") != std::string::npos;
    if (!holding_) {
      ADD_FAILURE() << "hold_file " << name << " did not hold it; it said: " << said;
    }
  }
  HeldByWindowsProcess(const HeldByWindowsProcess&) = delete;
  HeldByWindowsProcess& operator=(const HeldByWindowsProcess&) = delete;
  HeldByWindowsProcess(HeldByWindowsProcess&&) = delete;
  HeldByWindowsProcess& operator=(HeldByWindowsProcess&&) = delete;
  ~HeldByWindowsProcess() {
    if (child_ <= 0) {
      return;
    }
    ::kill(child_, SIGKILL);
    int status = 0;
    while (::waitpid(child_, &status, 0) == -1 && errno == EINTR) {
    }
  }

  [[nodiscard]] bool holding() const { return holding_; }

 private:
  pid_t child_ = -1;
  bool holding_ = false;
};

// One run: what the directory holds before, how the program is run, and what must come of it.
struct Case {
  const char* name;
  bool linuxOnly;
  std::function<void(const Workspace&)> prepare;
  RunOptions options;
  int status;
  unsigned location;  // 0: nothing on standard output
  // What "pair.out" holds afterwards; nothing when it must not exist.
  std::optional<std::string> output;
};

const std::string kOld = "old content, longer than any count\r\n";

std::vector<Case> Cases() {
  const auto input = [](std::string content) {
    return [content](const Workspace& w) { WriteAll(w / "pair.in", content); };
  };
  const auto inputAndOldOutput = [](std::string content) {
    return [content](const Workspace& w) {
      WriteAll(w / "pair.in", content);
      WriteAll(w / "pair.out", kOld);
    };
  };
  return {
      {"Success", false, input("1000\r\n"), {}, 0, 0, "7069\r\n"},
      {"SuccessOverAnOlderLongerFile", false, inputAndOldOutput("12"), {}, 0, 0, "35\r\n"},
      {"TheTopOfTheRangeIsCountedExactly", false, input("$7FFFFFFF"), {}, 0, 0, "46475828386\r\n"},
      // The counts at the top of the range and where they pass 32 bits, as the plain divisor
      // sum of pair_count_test.cpp gives them, on every processor the suite runs on.
      {"TheTopOfTheRangeInDecimal", false, input("2147483647\r\n"), {}, 0, 0, "46475828386\r\n"},
      {"OneBelowTheTop", false, input("2147483646"), {}, 0, 0, "46475828384\r\n"},
      {"TheLastCountThatFits32Bits", false, input("114760232"), {}, 0, 0, "2147483622\r\n"},
      {"TheFirstCountPast32Bits", false, input("114760233"), {}, 0, 0, "2147483662\r\n"},
      {"OnePastTheTopIsNoNumber", false, inputAndOldOutput("2147483648"), {}, 106, 2, kOld},
      {"EmptyInputCountsNothing", false, input(""), {}, 0, 0, "0\r\n"},
      {"MissingInput", false, [](const Workspace&) {}, {}, 2, 1, std::nullopt},
      {"MissingInputLeavesAnOldOutput",
       false,
       [](const Workspace& w) { WriteAll(w / "pair.out", kOld); },
       {},
       2,
       1,
       kOld},
      {"NoNumber", false, inputAndOldOutput("abc"), {}, 106, 2, kOld},
      {"InputIsADirectory",
       false,
       [](const Workspace& w) { fs::create_directory(w / "pair.in"); },
       {},
       5,
       1,
       std::nullopt},
      {"OutputIsADirectory",
       false,
       [](const Workspace& w) {
         WriteAll(w / "pair.in", "5");
         fs::create_directory(w / "pair.out");
       },
       {},
       5,
       4,
       std::nullopt},
      {"ReadOnlyOutput", true,
       [](const Workspace& w) {
         WriteAll(w / "pair.in", "5");
         WriteAll(w / "pair.out", kOld);
         fs::permissions(w / "pair.in",
                         fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
         fs::permissions(w / "pair.out",
                         fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
       },
       Unprivileged(), 5, 4, kOld},
      {"OutputOnAFullDevice",
       true,
       [](const Workspace& w) {
         WriteAll(w / "pair.in", "5");
         fs::create_symlink("/dev/full", w / "pair.out");
       },
       {},
       112,
       5,
       std::nullopt},
      {"FileSizeLimit", true, input("1000"), WithFileSizeLimit(0), 223, 6, ""},
      // The first 5 of the 13 bytes went out: no fragment of the count may stay.
      {"FileSizeLimitLeavesNoPartOfTheCount", true, inputAndOldOutput("$7FFFFFFF"),
       WithFileSizeLimit(5), 223, 6, ""},
      {"ClosedStandardOutputStillGivesTheNumber", false, [](const Workspace&) {},
       WithStandardOutput(StandardOutput::kClosed), 2, 0, std::nullopt},
      {"ClosedStandardOutputKeepsTheDataFileClean", false, input("1000"),
       WithStandardOutput(StandardOutput::kClosed), 0, 0, "7069\r\n"},
      {"BrokenStandardOutputStillGivesTheNumber", false, input("abc"),
       WithStandardOutput(StandardOutput::kBroken), 106, 0, std::nullopt},
  };
}

class EndToEndTest : public ::testing::TestWithParam<Case> {};

TEST_P(EndToEndTest, Run) {
  const Case& c = GetParam();
  if (UnderWine() && c.linuxOnly) {
    GTEST_SKIP() << "needs a means only Linux has";
  }
  const Workspace workspace;
  c.prepare(workspace);
  const Outcome outcome = RunIn(workspace.path(), c.options);
  ASSERT_TRUE(outcome.exited) << "killed by signal " << outcome.signal;
  EXPECT_EQ(outcome.status, c.status);
  if (c.options.standardOutput == StandardOutput::kCaptured) {
    EXPECT_EQ(outcome.standardOutput,
              c.location == 0 ? std::string()
                              : testing::ReportBytes(static_cast<unsigned>(c.status), c.location));
  }
  const fs::path output = workspace / "pair.out";
  if (c.output) {
    EXPECT_EQ(ReadAll(output), *c.output);
  } else if (!fs::is_directory(output) && !fs::is_symlink(output)) {
    EXPECT_FALSE(fs::exists(output));
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, EndToEndTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case>& param) {
                           return std::string(param.param.name);
                         });

// A lone --help or --version is answered on standard output, and no file is opened, created or
// changed; any other arguments are ignored and the run is the usual one.
TEST(EndToEndCommandLineTest, HelpAndVersionTouchNoFile) {
  const std::string version = PAIR_PROJECT_VERSION;
  struct CommandLineCase {
    std::vector<std::string> arguments;
    StandardOutput standardOutput;
    int status;
    std::string printed;
    std::string output;  // what "pair.out" holds afterwards
  };
  const CommandLineCase cases[] = {
      {{"--version"}, StandardOutput::kCaptured, 0, AsPrinted("pair " + version + "\n"), kOld},
      {{"--help"}, StandardOutput::kCaptured, 0, AsPrinted(kUsageText), kOld},
      // The text that cannot get out is a failure, and says so in the status.
      {{"--version"}, StandardOutput::kFullDevice, 112, "", kOld},
      {{"--help", "--version"}, StandardOutput::kCaptured, 0, "", "7069\r\n"},
      {{"-h"}, StandardOutput::kCaptured, 0, "", "7069\r\n"},
      {{"--HELP"}, StandardOutput::kCaptured, 0, "", "7069\r\n"},
  };
  for (const CommandLineCase& c : cases) {
    std::string name;
    for (const std::string& argument : c.arguments) {
      name += argument + " ";
    }
    const Workspace workspace;
    WriteAll(workspace / "pair.in", "1000\r\n");
    WriteAll(workspace / "pair.out", kOld);
    RunOptions options = WithStandardOutput(c.standardOutput);
    options.arguments = c.arguments;
    const Outcome outcome = RunIn(workspace.path(), options);
    ASSERT_TRUE(outcome.exited) << name << "killed by signal " << outcome.signal;
    EXPECT_EQ(outcome.status, c.status) << name;
    EXPECT_EQ(outcome.standardOutput, c.printed) << name;
    EXPECT_EQ(ReadAll(workspace / "pair.in"), "1000\r\n") << name;
    EXPECT_EQ(ReadAll(workspace / "pair.out"), c.output) << name;
    EXPECT_EQ(std::distance(fs::directory_iterator(workspace.path()), fs::directory_iterator()), 2)
        << name << "made another file";
  }
}

// Another process holding a file in a way that conflicts, as Windows share modes would refuse.
TEST(EndToEndLockTest, AFileHeldByAnotherProcessIsNeitherReadNorChanged) {
  if (UnderWine()) {
    GTEST_SKIP() << "the lock is taken by a Linux process";
  }
  struct LockCase {
    const char* file;
    short type;
    unsigned location;
  };
  for (const LockCase& c : {LockCase{"pair.out", F_WRLCK, 4}, LockCase{"pair.out", F_RDLCK, 4},
                            LockCase{"pair.in", F_WRLCK, 1}}) {
    const Workspace workspace;
    WriteAll(workspace / "pair.in", "5");
    WriteAll(workspace / "pair.out", kOld);
    const HeldLock lock(workspace / c.file, c.type);
    const Outcome outcome = RunIn(workspace.path());
    EXPECT_EQ(outcome.status, 32) << c.file;
    EXPECT_EQ(outcome.standardOutput, testing::ReportBytes(32, c.location)) << c.file;
    EXPECT_EQ(ReadAll(workspace / "pair.out"), kOld) << c.file;
  }
}

// Share modes bind files only: a device or a FIFO that others hold locked is still used.
TEST(EndToEndLockTest, DevicesAndFifosAreUsedWhateverLocksOthersHold) {
  if (UnderWine()) {
    GTEST_SKIP() << "the lock is taken by a Linux process";
  }
  {
    const Workspace workspace;
    WriteAll(workspace / "pair.in", "5");
    fs::create_symlink("/dev/null", workspace / "pair.out");
    const HeldLock lock("/dev/null", F_RDLCK);
    const Outcome outcome = RunIn(workspace.path());
    EXPECT_EQ(outcome.status, 0) << "pair.out on /dev/null";
    EXPECT_EQ(outcome.standardOutput, "") << "pair.out on /dev/null";
  }
  {
    const Workspace workspace;
    fs::create_symlink("/dev/null", workspace / "pair.in");
    const HeldLock lock("/dev/null", F_WRLCK);
    const Outcome outcome = RunIn(workspace.path());
    EXPECT_EQ(outcome.status, 0) << "pair.in on /dev/null";
    EXPECT_EQ(outcome.standardOutput, "") << "pair.in on /dev/null";
    EXPECT_EQ(ReadAll(workspace / "pair.out"), "0\r\n") << "pair.in on /dev/null";
  }
  {
    const Workspace workspace;
    WriteAll(workspace / "pair.in", "1000");
    const fs::path fifo = workspace / "pair.out";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0) << std::strerror(errno);
    // The lock holder is a reader too, so the program's open does not wait.
    const HeldLock lock(fifo, F_RDLCK, O_NONBLOCK);
    const Outcome outcome = RunIn(workspace.path());
    EXPECT_EQ(outcome.status, 0) << "pair.out a FIFO";
    EXPECT_EQ(outcome.standardOutput, "") << "pair.out a FIFO";
    EXPECT_EQ(lock.ReadAvailable(), "7069\r\n");
  }
}

// The same refusal from Windows itself: a share mode held by another Windows process.
TEST(EndToEndLockTest, AnOutputHeldByAnotherWindowsProcessIsNotChanged) {
  if (!UnderWine()) {
    GTEST_SKIP() << "needs Wine to start a Windows process that holds the file";
  }
  const Workspace workspace;
  WriteAll(workspace / "pair.in", "5");
  WriteAll(workspace / "pair.out", kOld);
  Outcome outcome;
  {
    const HeldByWindowsProcess holder(workspace.path(), "pair.out");
    ASSERT_TRUE(holder.holding());
    outcome = RunIn(workspace.path());
  }
  ASSERT_TRUE(outcome.exited) << "killed by signal " << outcome.signal;
  EXPECT_EQ(outcome.status, 32);
  EXPECT_EQ(outcome.standardOutput, testing::ReportBytes(32, 4));
  EXPECT_EQ(ReadAll(workspace / "pair.out"), kOld);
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
    const Workspace workspace;
    WriteAll(workspace / "pair.in", "1000\r\n");
    if (round % 2 == 1) {
      WriteAll(workspace / "pair.out", kOld);
    }
    Gate gate{-1, -1};
    ASSERT_EQ(::pipe(gate.data()), 0) << std::strerror(errno);
    std::vector<Started> runs;
    for (int run = 0; run < kRuns; ++run) {
      runs.push_back(Start(workspace.path(), {}, &gate));
    }
    ::close(gate[0]);
    ::close(gate[1]);  // let them all go

    int succeeded = 0;
    for (const Started& started : runs) {
      const Outcome outcome = Finish(started);
      ASSERT_TRUE(outcome.exited) << "round " << round << ": killed by signal " << outcome.signal;
      if (outcome.status == 0) {
        ++succeeded;
        EXPECT_EQ(outcome.standardOutput, "") << "round " << round;
      } else {
        EXPECT_EQ(outcome.status, 32) << "round " << round;
        EXPECT_EQ(outcome.standardOutput, testing::ReportBytes(32, 4)) << "round " << round;
      }
    }
    EXPECT_GE(succeeded, 1) << "round " << round;

    const HeldLock shared(workspace / "pair.out", F_RDLCK);
    EXPECT_EQ(ReadAll(workspace / "pair.out"), "7069\r\n") << "round " << round;
  }
}

}  // namespace
}  // namespace pair
