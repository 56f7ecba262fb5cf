/*
 * Runs the program named by PAIR_EXECUTABLE under strace for tests and collects its standard
 * output, the standard error it shares with strace, its exit status and its parsed system calls.
 * RunTraced builds the strace command line and forks a child. The child takes its own process
 * group, sends standard output into a pipe and standard error into a file of a ScratchDirectory,
 * then execs strace. The parent drains the pipe and reaps the child within one deadline, killing
 * the whole group when it passes. Only then does it read the error file and the trace, which
 * ParseTrace cuts into TracedCall records.
 */
#include "traced_run.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <regex>
#include <thread>

namespace pair::testing {

namespace fs = std::filesystem;

// The marker can sit anywhere in the result, after the error name and its text.
bool TracedCall::Injected() const { return result.find("(INJECTED)") != std::string::npos; }

int TracedCall::FirstNumber() const {
  char* end = nullptr;
  const long number = std::strtol(arguments.c_str(), &end, 10);
  // Only a number ended by a comma or by the end of the arguments counts: "3, \"12\", 128" gives
  // 3, while "AT_FDCWD, ..." parses nothing and gives -1.
  return end != arguments.c_str() && (*end == ',' || *end == '\0') ? static_cast<int>(number) : -1;
}

long TracedCall::ResultNumber() const {
  char* end = nullptr;
  const long number = std::strtol(result.c_str(), &end, 10);
  // Any leading digits count, so "3" gives 3, "-1 EIO ..." gives -1, and "?" parses nothing and
  // gives -1.
  return end != result.c_str() ? number : -1;
}

std::vector<TracedCall> ParseTrace(const std::string& text) {
  // With -f every line starts with the process id; strace pads the result to a column.
  static const std::regex kCall(R"(^(?:[0-9]+ +)?(([a-z0-9_]+)\((.*)\) += (.*))$)");
  std::vector<TracedCall> calls;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) {
      end = text.size();
    }
    const std::string line = text.substr(start, end - start);
    // Steps past the newline. A text that ends in a newline stops the loop here without an empty
    // last line, and a last line without one ends at the text's size.
    start = end + 1;
    std::smatch match;
    // Lines that do not match the call pattern are dropped.
    if (std::regex_match(line, match, kCall)) {
      calls.push_back({match[1].str(), match[2].str(), match[3].str(), match[4].str()});
    }
  }
  return calls;
}

ScratchDirectory::ScratchDirectory() {
  // mkdtemp replaces the X's in place, so pattern becomes the created directory; on failure the
  // test fails and path_ keeps the unreplaced pattern.
  std::string pattern = (fs::temp_directory_path() / "pair-traced-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    ADD_FAILURE() << "mkdtemp: " << std::strerror(errno);
  }
  path_ = pattern;
}

ScratchDirectory::~ScratchDirectory() {
  std::error_code ignored;
  // The error_code overload keeps the destructor from throwing when removal fails.
  fs::remove_all(path_, ignored);
}

void WriteFile(const fs::path& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
  if (!out.good()) {
    ADD_FAILURE() << "cannot write " << path;
  }
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened gives an empty string.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TracedRun RunTraced(const fs::path& directory, const TraceOptions& options) {
  TracedRun run;
  const char* program = std::getenv("PAIR_EXECUTABLE");
  if (program == nullptr) {
    ADD_FAILURE() << "PAIR_EXECUTABLE is not set";
    return run;
  }
  // The trace and strace's complaints lie beside the run's directory, not in it.
  const ScratchDirectory scratch;
  const std::string trace = (scratch.path() / "trace").string();
  const std::string errors = (scratch.path() / "stderr").string();
  // Made absolute because the child changes into `directory` before exec, and a relative path
  // would then be looked up there.
  const std::string executable = fs::absolute(program).string();
  // -f follows the program's children, -qq quiets strace's own status messages, and -o sends the
  // trace to its own file.
  std::vector<std::string> arguments = {PAIR_STRACE, "-f", "-qq", "-o", trace};
  if (!options.injection.empty()) {
    arguments.insert(arguments.end(), {"-e", "inject=" + options.injection});
  }
  arguments.push_back(executable);
  arguments.insert(arguments.end(), options.programArguments.begin(),
                   options.programArguments.end());
  // These pointers point into `arguments`, which stays alive through the execv below.
  std::vector<char*> argv;
  for (std::string& argument : arguments) {
    argv.push_back(argument.data());
  }
  argv.push_back(nullptr);

  std::array<int, 2> output{-1, -1};
  if (::pipe(output.data()) != 0) {
    ADD_FAILURE() << "pipe: " << std::strerror(errno);
    return run;
  }
  const pid_t child = ::fork();
  if (child == 0) {
    // Only async-signal-safe calls from here to exec. A group of its own, so that a run that
    // hangs is killed together with strace.
    ::setpgid(0, 0);
    ::umask(022);
    // The exit codes 120, 121 and 127 tell a failed setup, a failed reopen of input and a failed
    // exec apart in run.status.
    const int error = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (::chdir(directory.c_str()) != 0 || error == -1 || ::dup2(output[1], 1) != 1 ||
        ::dup2(error, 2) != 2) {
      ::_exit(120);
    }
    // Nothing but the standard descriptors goes to the program, whatever the test inherited:
    // its files are then opened on 3, as a run from a shell would.
    ::close_range(3, ~0U, 0);
    ::close(0);
    // After close(0) the open takes the lowest free descriptor, which must be 0; with inputClosed,
    // descriptor 0 stays closed.
    if (!options.inputClosed && ::open("/dev/null", O_RDONLY) != 0) {
      ::_exit(121);
    }
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(output[1]);
  // The write end was closed first so that the pipe reads as ended once the child's copies go; a
  // failed fork also needs the read end closed.
  if (child == -1) {
    ADD_FAILURE() << "fork: " << std::strerror(errno);
    ::close(output[0]);
    return run;
  }
  ::setpgid(child, child);

  // One deadline bounds both the reading and the waiting, so timeOut is the budget for the whole
  // run.
  const auto deadline = std::chrono::steady_clock::now() + options.timeOut;
  const auto remaining = [&deadline] {
    return std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                 std::chrono::steady_clock::now())
        .count();
  };
  bool open = true;
  // The loop ends at end of file, once every writer has gone, or at a read error or at the
  // deadline.
  while (open && remaining() > 0) {
    pollfd ready = {output[0], POLLIN, 0};
    const int polled = ::poll(&ready, 1, static_cast<int>(remaining()));
    if (polled == -1 && errno == EINTR) {
      continue;
    }
    // A result of 0 means the deadline came; any other failure stops reading too.
    if (polled <= 0) {
      break;
    }
    std::array<char, 256> buffer{};
    const ssize_t got = ::read(output[0], buffer.data(), buffer.size());
    if (got > 0) {
      run.standardOutput.append(buffer.data(), static_cast<std::size_t>(got));
    } else {
      open = false;
    }
  }
  ::close(output[0]);
  int status = 0;
  pid_t waited = 0;
  // WNOHANG is retried every millisecond so that waiting stops at the deadline.
  while ((waited = ::waitpid(child, &status, WNOHANG)) == 0 && remaining() > 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // status stays -1 when a signal ended the run.
  if (waited == child) {
    run.finished = true;
    run.exited = WIFEXITED(status);
    run.status = run.exited ? WEXITSTATUS(status) : -1;
  } else {
    ::kill(-child, SIGKILL);
    // The negative pid killed the whole group, strace and the program; this blocking wait then
    // reaps the child, retrying when interrupted.
    while (::waitpid(child, &status, 0) == -1 && errno == EINTR) {
    }
  }
  // These are read only after the child is gone, so both files are complete; the scratch directory
  // is removed on return.
  run.standardError = ReadFile(errors);
  run.calls = ParseTrace(ReadFile(trace));
  return run;
}

}  // namespace pair::testing
