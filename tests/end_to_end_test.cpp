// Runs the built program as its own process in fresh temporary directories on real files.
// PAIR_EXECUTABLE names the program; PAIR_RUNNER, when set, is a command that runs it (an
// emulator), and PAIR_RUNNER_KIND says which kind: "wine" for a Windows build, where the cases
// that need a means only Linux has are skipped, or "qemu-user" for a Linux build of another
// processor, which runs on this kernel and so takes those cases too. PAIR_HOLD_FILE names
// hold_file.exe of the same Windows build, for the case that needs Wine.
// PAIR_CONCURRENT_ROUNDS, when set, is the number of rounds of the concurrency case.

#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "report_bytes.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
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

enum class StandardOutput { kCaptured, kBroken, kFullDevice };

struct RunOptions {
  StandardOutput standardOutput = StandardOutput::kCaptured;
  std::optional<rlim_t> fileSizeLimit;
  bool unprivileged = false;
  // Given to the program after its name.
  std::vector<std::string> arguments;
  // Standard descriptors that are closed when the program starts.
  std::vector<int> closedDescriptors;
  // The run sees no /dev/null: /dev is an empty directory in a mount namespace of its own.
  bool withoutDevNull = false;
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
  std::string standardError;
};

// Exit statuses of the child before exec: a descriptor to close or /dev/null to hide was still
// there, or no mount namespace could be made.
constexpr int kNotAsAsked = 125;
constexpr int kNoSandbox = 119;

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

// Text as a program of the build under test prints it: CR LF line ends on Windows, whose
// builds are the ones run under Wine.
std::string AsPrinted(std::string_view text) {
  const bool windows = UnderWine();
  std::string printed;
  for (const char character : text) {
    if (character == '\n' && windows) {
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
  int error = -1;   // an unlinked file that holds its standard error
  fs::path copy;    // a copy of the program made for the run, removed afterwards
};

// Writes `text` to a file of /proc in the child; async-signal-safe.
bool WriteProcFile(const char* path, const std::string& text) {
  const int descriptor = ::open(path, O_WRONLY);
  if (descriptor == -1) {
    return false;
  }
  const bool written =
      ::write(descriptor, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  return ::close(descriptor) == 0 && written;
}

// In the child: a mount namespace of its own whose /dev is an empty tmpfs, made directly by
// root and inside a user namespace that maps the caller's own ids otherwise. `uidMap` and
// `gidMap` are made before the fork.
bool HideDevices(const std::string& uidMap, const std::string& gidMap) {
  if (::unshare(CLONE_NEWNS) != 0) {
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0 ||
        !WriteProcFile("/proc/self/setgroups", "deny") ||
        !WriteProcFile("/proc/self/uid_map", uidMap) ||
        !WriteProcFile("/proc/self/gid_map", gidMap)) {
      return false;
    }
  }
  // Private first, so that the empty /dev never reaches the namespace of the tests.
  return ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
         ::mount("none", "/dev", "tmpfs", 0, "size=16k") == 0;
}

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
  std::string errorPattern = (fs::temp_directory_path() / "pair-e2e-stderr-XXXXXX").string();
  started.error = ::mkstemp(errorPattern.data());
  if (started.error == -1) {
    ADD_FAILURE() << "mkstemp: " << std::strerror(errno);
  } else {
    ::unlink(errorPattern.c_str());
  }
  const std::string uidMap = std::to_string(::geteuid()) + " " + std::to_string(::geteuid()) + " 1";
  const std::string gidMap = std::to_string(::getegid()) + " " + std::to_string(::getegid()) + " 1";
  const pid_t child = ::fork();
  if (child == 0) {
    // Only async-signal-safe calls from here to exec.
    if (::chdir(directory.c_str()) != 0) {
      ::_exit(120);
    }
    if (options.standardOutput == StandardOutput::kFullDevice) {
      const int full = ::open("/dev/full", O_WRONLY);
      if (full == -1 || ::dup2(full, 1) != 1) {
        ::_exit(121);
      }
      ::close(full);
    } else if (::dup2(output[1], 1) != 1) {
      ::_exit(121);
    }
    if (::dup2(started.error, 2) != 2) {
      ::_exit(121);
    }
    if (output[0] != -1) {
      ::close(output[0]);
    }
    ::close(output[1]);
    ::close(started.error);
    const int input = ::open("/dev/null", O_RDONLY);
    if (input == -1 || ::dup2(input, 0) != 0) {
      ::_exit(122);
    }
    if (input != 0) {
      ::close(input);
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
    if (options.withoutDevNull) {
      if (!HideDevices(uidMap, gidMap)) {
        ::_exit(kNoSandbox);
      }
      if (::access("/dev/null", F_OK) == 0) {
        ::_exit(kNotAsAsked);
      }
    }
    // Last, so that nothing opened above takes their place; checked, since a close that
    // leaves the descriptor in use would test nothing.
    for (const int descriptor : options.closedDescriptors) {
      ::close(descriptor);
    }
    for (const int descriptor : options.closedDescriptors) {
      if (::fcntl(descriptor, F_GETFD) != -1) {
        ::_exit(kNotAsAsked);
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
    ::close(started.error);
    started.error = -1;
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
  if (started.error != -1) {
    std::array<char, 256> buffer{};
    ssize_t got = 0;
    while ((got = ::pread(started.error, buffer.data(), buffer.size(),
                          static_cast<off_t>(outcome.standardError.size()))) > 0) {
      outcome.standardError.append(buffer.data(), static_cast<std::size_t>(got));
    }
    ::close(started.error);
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

// Leaves a Unix socket bound at `path`; the socket file stays after its descriptor is closed.
void BindUnixSocket(const fs::path& path) {
  const int descriptor = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address = {};
  address.sun_family = AF_UNIX;
  const std::string name = path.string();
  ASSERT_LT(name.size(), sizeof address.sun_path) << name;
  std::memcpy(address.sun_path, name.c_str(), name.size() + 1);
  const bool bound =
      descriptor != -1 &&
      ::bind(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  const int error = errno;
  ::close(descriptor);
  ASSERT_TRUE(bound) << "bind " << name << ": " << std::strerror(error);
  ASSERT_TRUE(fs::is_socket(path)) << name;
}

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
      // open(2) refuses a socket with ENXIO, reported as an I/O device error.
      {"InputIsASocket",
       true,
       [](const Workspace& w) {
         WriteAll(w / "pair.out", kOld);
         BindUnixSocket(w / "pair.in");
       },
       {},
       93,
       1,
       kOld},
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
  EXPECT_EQ(outcome.status, c.status) << outcome.standardError;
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

// What --help prints, as a user reads it.
constexpr std::string_view kUsage =
    "Usage: pair [--help | --version]\n"
    "\n"
    "Reads the limit N from pair.in in the current directory, counts the pairs\n"
    "(i, j) with 1 <= i <= j <= N in which i divides j, and writes the count and\n"
    "CR LF to pair.out. The first file operation that fails stops the program\n"
    "with a one-line report on standard output and its number as exit status.\n"
    "\n"
    "  --help     show this text and exit\n"
    "  --version  show the version and exit\n"
    "\n"
    "Other arguments are ignored. The manual page pair(1) tells the rest.\n";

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
      {{"--help"}, StandardOutput::kCaptured, 0, AsPrinted(kUsage), kOld},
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

// The regular files of a directory, by name, with what they hold.
std::map<std::string, std::string> RegularFiles(const fs::path& directory) {
  std::map<std::string, std::string> files;
  for (const fs::directory_entry& entry : fs::directory_iterator(directory)) {
    files[entry.path().filename().string()] =
        entry.is_regular_file() ? ReadAll(entry.path()) : std::string("(no regular file)");
  }
  return files;
}

// Standard descriptors closed when the program starts: one at a time, all together, and all
// with no /dev/null to be had. No data file may take their place: a good run writes the count
// to "pair.out" and nothing anywhere else, and a failure gives its number as the status, its
// report on standard output when descriptor 1 is open, and no report inside any file.
struct ClosedDescriptorCase {
  std::string name;
  const char* skippedUnderWine;  // why the case does not run under Wine, if it does not
  RunOptions options;
  std::function<void(const Workspace&)> prepare;
  int status;
  unsigned location;  // 0: no report
  std::string output;
};

std::vector<ClosedDescriptorCase> ClosedDescriptorCases() {
  struct Closed {
    const char* name;
    std::vector<int> descriptors;
    bool withoutDevNull;
  };
  const Closed closedSets[] = {
      {"InputClosed", {0}, false},
      {"OutputClosed", {1}, false},
      {"ErrorClosed", {2}, false},
      {"AllClosed", {0, 1, 2}, false},
      {"AllClosedWithoutDevNull", {0, 1, 2}, true},
  };
  const auto files = [](const char* input) {
    return [input](const Workspace& w) {
      if (input != nullptr) {
        WriteAll(w / "pair.in", input);
      }
      WriteAll(w / "pair.out", kOld);
    };
  };
  struct Run {
    const char* name;
    bool linuxOnly;
    std::function<void(const Workspace&)> prepare;
    std::optional<rlim_t> fileSizeLimit;
    int status;
    unsigned location;
    std::string output;
  };
  const Run runs[] = {
      {"Success", false, files("1000"), std::nullopt, 0, 0, "7069\r\n"},
      {"MissingInput", false, files(nullptr), std::nullopt, 2, 1, kOld},
      {"InvalidInput", false, files("abc"), std::nullopt, 106, 2, kOld},
      // The report follows a failed write-out, with "pair.out" still open and able to take
      // 5 bytes: a "pair.out" left on descriptor 1 would receive the report's first 5.
      {"FailedWriteOut", true, files("1000"), 5, 223, 6, ""},
  };
  std::vector<ClosedDescriptorCase> cases;
  for (const Closed& closed : closedSets) {
    for (const Run& run : runs) {
      RunOptions options;
      options.closedDescriptors = closed.descriptors;
      options.withoutDevNull = closed.withoutDevNull;
      options.fileSizeLimit = run.fileSizeLimit;
      const char* skipped = nullptr;
      if (run.linuxOnly || closed.withoutDevNull) {
        skipped = "needs a means only Linux has";
      } else if (closed.descriptors.size() == 3 && run.status != 0) {
        // Seen in about 1 run of 300: the report went to a socket of Wine's and the
        // wineserver ended the process, with status 0.
        skipped =
            "with 0, 1 and 2 all closed, Wine's own descriptors take their places, and the "
            "standard output handle may lead to one of its sockets";
      }
      cases.push_back({std::string(closed.name) + "_" + run.name, skipped, options, run.prepare,
                       run.status, run.location, run.output});
    }
  }
  return cases;
}

void PrintTo(const ClosedDescriptorCase& c, std::ostream* out) { *out << c.name; }

class ClosedDescriptorTest : public ::testing::TestWithParam<ClosedDescriptorCase> {};

TEST_P(ClosedDescriptorTest, Run) {
  const ClosedDescriptorCase& c = GetParam();
  if (c.skippedUnderWine != nullptr && UnderWine()) {
    GTEST_SKIP() << c.skippedUnderWine;
  }
  const Workspace workspace;
  c.prepare(workspace);
  std::map<std::string, std::string> expectedFiles = RegularFiles(workspace.path());
  expectedFiles["pair.out"] = c.output;
  const Outcome outcome = RunIn(workspace.path(), c.options);
  if (c.options.withoutDevNull && outcome.exited && outcome.status == kNoSandbox) {
    // CI asks for these cases to run, so that they cannot be skipped there unseen.
    if (std::getenv("PAIR_REQUIRE_MOUNT_NAMESPACE") != nullptr) {
      FAIL() << "no mount namespace can be made here, and PAIR_REQUIRE_MOUNT_NAMESPACE is set";
    }
    GTEST_SKIP() << "no mount namespace can be made here";
  }
  ASSERT_TRUE(outcome.exited) << "killed by signal " << outcome.signal;
  ASSERT_NE(outcome.status, kNotAsAsked) << "a descriptor to close, or /dev/null, was still there";
  EXPECT_EQ(outcome.status, c.status) << outcome.standardError;
  const auto isOpen = [&c](int descriptor) {
    const std::vector<int>& closed = c.options.closedDescriptors;
    return std::find(closed.begin(), closed.end(), descriptor) == closed.end();
  };
  if (isOpen(1)) {
    EXPECT_EQ(outcome.standardOutput,
              c.location == 0 ? std::string()
                              : testing::ReportBytes(static_cast<unsigned>(c.status), c.location));
  }
  if (isOpen(2)) {
    EXPECT_EQ(outcome.standardError, "");
  }
  EXPECT_EQ(RegularFiles(workspace.path()), expectedFiles);
}

INSTANTIATE_TEST_SUITE_P(Cases, ClosedDescriptorTest, ::testing::ValuesIn(ClosedDescriptorCases()),
                         [](const ::testing::TestParamInfo<ClosedDescriptorCase>& param) {
                           return param.param.name;
                         });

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
