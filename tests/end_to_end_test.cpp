// Runs the built program as its own process in fresh temporary directories on real files.
// PAIR_EXECUTABLE names the program; PAIR_RUNNER, when set, is a command that runs it (an
// emulator), and the cases that need a means only Linux has are then skipped.

#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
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

std::string Report(unsigned number, unsigned location) {
  std::array<char, 32> text{};
  std::snprintf(text.data(), text.size(), "Runtime error %3u at %08X", number, location);
  return std::string(text.data(), 29) + std::string("\0\r\n", 3);
}

enum class StandardOutput { kCaptured, kClosed, kBroken };

struct RunOptions {
  StandardOutput standardOutput = StandardOutput::kCaptured;
  std::optional<rlim_t> fileSizeLimit;
  bool unprivileged = false;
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

bool Emulated() { return Runner() != nullptr; }

// Runs the program in `directory` and waits for it.
Outcome RunIn(const fs::path& directory, const RunOptions& options = {}) {
  const char* executable = std::getenv("PAIR_EXECUTABLE");
  if (executable == nullptr) {
    ADD_FAILURE() << "PAIR_EXECUTABLE is not set";
    return {};
  }
  fs::path program = fs::absolute(executable);
  if (options.unprivileged) {
    // A copy that any user can run, wherever the build lies.
    program = directory.parent_path() / (directory.filename().string() + "-program");
    fs::copy_file(fs::absolute(executable), program, fs::copy_options::overwrite_existing);
    fs::permissions(program, fs::perms::owner_all | fs::perms::group_read |
                                 fs::perms::group_exec | fs::perms::others_read |
                                 fs::perms::others_exec);
  }
  std::array<int, 2> output{-1, -1};
  if (::pipe(output.data()) != 0) {
    ADD_FAILURE() << "pipe: " << std::strerror(errno);
    return {};
  }
  if (options.standardOutput == StandardOutput::kBroken) {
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
    if (options.unprivileged && ::geteuid() == 0) {
      constexpr uid_t kNobody = 65534;
      if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) {
        ::_exit(124);
      }
    }
    if (const char* runner = Runner(); runner != nullptr) {
      ::execlp(runner, runner, program.c_str(), static_cast<char*>(nullptr));
    } else {
      ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    }
    ::_exit(127);
  }
  ::close(output[1]);
  Outcome outcome;
  if (output[0] != -1) {
    std::array<char, 256> buffer{};
    ssize_t got = 0;
    while ((got = ::read(output[0], buffer.data(), buffer.size())) > 0) {
      outcome.standardOutput.append(buffer.data(), static_cast<std::size_t>(got));
    }
    ::close(output[0]);
  }
  int status = 0;
  while (::waitpid(child, &status, 0) == -1 && errno == EINTR) {
  }
  outcome.exited = WIFEXITED(status);
  outcome.status = outcome.exited ? WEXITSTATUS(status) : -1;
  outcome.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  if (options.unprivileged) {
    fs::remove(program);
  }
  return outcome;
}

// Holds an open-file-description lock on a file, as another run of the program would.
class HeldLock {
 public:
  HeldLock(const fs::path& path, short type) {
    descriptor_ = ::open(path.c_str(), type == F_WRLCK ? O_WRONLY : O_RDONLY);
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

 private:
  int descriptor_ = -1;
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
      {"TheTopOfTheRangeIsCountedExactly", false, input("$7FFFFFFF"), {}, 0, 0,
       "46475828386\r\n"},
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
      {"InputIsADirectory", false,
       [](const Workspace& w) { fs::create_directory(w / "pair.in"); }, {}, 5, 1, std::nullopt},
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
      {"ReadOnlyOutput",
       true,
       [](const Workspace& w) {
         WriteAll(w / "pair.in", "5");
         WriteAll(w / "pair.out", kOld);
         fs::permissions(w / "pair.in", fs::perms::owner_read | fs::perms::group_read |
                                            fs::perms::others_read);
         fs::permissions(w / "pair.out", fs::perms::owner_read | fs::perms::group_read |
                                             fs::perms::others_read);
       },
       Unprivileged(),
       5,
       4,
       kOld},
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
  if (c.linuxOnly && Emulated()) {
    GTEST_SKIP() << "needs a means only Linux has";
  }
  const Workspace workspace;
  c.prepare(workspace);
  const Outcome outcome = RunIn(workspace.path(), c.options);
  ASSERT_TRUE(outcome.exited) << "killed by signal " << outcome.signal;
  EXPECT_EQ(outcome.status, c.status);
  if (c.options.standardOutput == StandardOutput::kCaptured) {
    EXPECT_EQ(outcome.standardOutput,
              c.location == 0 ? std::string() : Report(static_cast<unsigned>(c.status), c.location));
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

// Another process holding a file in a way that conflicts, as Windows share modes would refuse.
TEST(EndToEndLockTest, AFileHeldByAnotherProcessIsNeitherReadNorChanged) {
  if (Emulated()) {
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
    EXPECT_EQ(outcome.standardOutput, Report(32, c.location)) << c.file;
    EXPECT_EQ(ReadAll(workspace / "pair.out"), kOld) << c.file;
  }
}

}  // namespace
}  // namespace pair
