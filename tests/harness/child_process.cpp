/*
 * Starts a test program as a child process in a configured environment, then collects its output,
 * exit status and standard error. Start builds every argument, environment and id-map string
 * before the fork, because the child may only make async-signal-safe calls. BecomeTheChild applies
 * the ChildSetup and execs, ending with a distinct status on each failure. Standard output comes
 * back through a pipe, while standard error goes to an unlinked temporary file. Finish reads both
 * and reaps the child, killing its process group at the deadline; Kill instead closes the
 * descriptors and reaps without reading.
 */
#include "harness/child_process.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/personality.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <thread>

extern char** environ;

namespace pair::testing {

namespace {

namespace fs = std::filesystem;

constexpr int kStandardInput = 0;
constexpr int kStandardOutput = 1;
constexpr int kStandardError = 2;
constexpr uid_t kNobody = 65534;

// Words as exec wants them, made before the fork: the child may only make async-signal-safe
// calls. The pointers point into `words`, which must outlive them.
std::vector<char*> Pointers(std::vector<std::string>& words) {
  std::vector<char*> pointers;
  for (std::string& word : words) {
    pointers.push_back(word.data());
  }
  // The trailing null terminates the array, as exec requires.
  pointers.push_back(nullptr);
  return pointers;
}

// Writes `text` to a file of /proc in the child; async-signal-safe.
bool WriteProcFile(const char* path, const std::string& text) {
  const int descriptor = ::open(path, O_WRONLY);
  if (descriptor == -1) {
    return false;
  }
  // A short write counts as failure, so each id map must go in one write.
  const bool written =
      ::write(descriptor, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  // The descriptor is closed even when the write failed.
  return ::close(descriptor) == 0 && written;
}

// In the child: a mount namespace of its own whose /dev is an empty tmpfs, made directly by
// root and inside a user namespace that maps the caller's own ids otherwise. `uidMap` and
// `gidMap` are made before the fork.
bool HideDevices(const std::string& uidMap, const std::string& gidMap) {
  // If unsharing the mount namespace alone is refused, a new user namespace that maps the
  // effective ids to themselves grants it; setgroups must be denied before gid_map may be written
  // there.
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

// The child's side, from the fork to the exec; every failure ends it with its own status.
[[noreturn]] void BecomeTheChild(const ChildSetup& setup, const std::array<int, 2>& output,
                                 int error, char** command, char** environment,
                                 const std::string& uidMap, const std::string& gidMap) {
  // A group of its own lets Finish kill the program and its descendants through -pid; the parent
  // sets it too, so it holds whichever process runs first.
  if (setup.timeOut) {
    ::setpgid(0, 0);
  }
  if (setup.umask) {
    ::umask(*setup.umask);
  }
  if (setup.fixedAddresses) {
    // 0xffffffff asks for the current personality and changes nothing.
    const int current = ::personality(0xffffffff);
    if (current == -1 ||
        ::personality(static_cast<unsigned long>(current) | ADDR_NO_RANDOMIZE) == -1) {
      ::_exit(kChildRandomAddresses);
    }
  }
  if (::chdir(setup.directory.c_str()) != 0) {
    ::_exit(kChildNoDirectory);
  }
  // /dev/full fails every write with no space left, which exercises the program's write-error
  // path.
  if (setup.standardOutput == StandardOutput::kFullDevice) {
    const int full = ::open("/dev/full", O_WRONLY);
    if (full == -1 || ::dup2(full, kStandardOutput) != kStandardOutput) {
      ::_exit(kChildNoStandardStreams);
    }
  } else if (::dup2(output[1], kStandardOutput) != kStandardOutput) {
    ::_exit(kChildNoStandardStreams);
  }
  // With errorWithOutput both streams share the pipe and arrive interleaved in standardOutput.
  if (::dup2(setup.errorWithOutput ? output[1] : error, kStandardError) != kStandardError) {
    ::_exit(kChildNoStandardStreams);
  }
  // Standard input is /dev/null, opened before withoutDevNull could hide it.
  const int input = ::open("/dev/null", O_RDONLY);
  if (input == -1 || ::dup2(input, kStandardInput) != kStandardInput) {
    ::_exit(kChildNoStandardInput);
  }
  if (setup.fileSizeLimit) {
    const struct rlimit limit = {*setup.fileSizeLimit, *setup.fileSizeLimit};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) {
      ::_exit(kChildNoFileSizeLimit);
    }
  }
  // Closing the child's copy of the write end first means a parent that closes its own end gives
  // end of file, rather than leaving this read blocked forever.
  if (setup.gate != nullptr) {
    ::close((*setup.gate)[1]);
    char ignored = 0;
    while (::read((*setup.gate)[0], &ignored, 1) == -1 && errno == EINTR) {
    }
  }
  // Nothing but the standard descriptors goes to the program, whatever the tests inherited.
  ::close_range(kStandardError + 1, ~0U, 0);
  // Groups, then gid, then uid, in that order, since after setuid the process could no longer
  // change the others.
  if (setup.unprivileged && ::geteuid() == 0) {
    if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) {
      ::_exit(kChildStillPrivileged);
    }
  }
  if (setup.withoutDevNull) {
    if (!HideDevices(uidMap, gidMap)) {
      ::_exit(kChildNoSandbox);
    }
    if (::access("/dev/null", F_OK) == 0) {
      ::_exit(kChildNotAsAsked);
    }
  }
  // Last, so that nothing opened above takes their place; checked, since a close that leaves
  // the descriptor in use would test nothing.
  for (const int descriptor : setup.closedDescriptors) {
    ::close(descriptor);
  }
  for (const int descriptor : setup.closedDescriptors) {
    // F_GETFD fails only on a descriptor that is not open.
    if (::fcntl(descriptor, F_GETFD) != -1) {
      ::_exit(kChildNotAsAsked);
    }
  }
  ::execvpe(command[0], command, environment);
  ::_exit(kChildNoProgram);
}

// Reads what is there to read of `descriptor`, to its end or to `deadline`.
std::string ReadToEnd(int descriptor,
                      const std::optional<std::chrono::steady_clock::time_point>& deadline) {
  std::string content;
  while (true) {
    // -1 makes poll wait without limit when there is no deadline.
    int wait = -1;
    if (deadline) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          *deadline - std::chrono::steady_clock::now());
      // Once the deadline passes, unread output is left, so a program that keeps the pipe open
      // cannot hang the test.
      if (left.count() <= 0) {
        break;
      }
      wait = static_cast<int>(left.count());
    }
    pollfd ready = {descriptor, POLLIN, 0};
    const int polled = ::poll(&ready, 1, wait);
    if (polled == -1 && errno == EINTR) {
      continue;
    }
    // 0 means the deadline elapsed; poll errors other than EINTR also end the reading.
    if (polled <= 0) {
      break;
    }
    std::array<char, 256> buffer{};
    const ssize_t got = ::read(descriptor, buffer.data(), buffer.size());
    // 0 is end of file: every writer, including a child's stderr copy, has closed the pipe.
    if (got <= 0) {
      break;
    }
    content.append(buffer.data(), static_cast<std::size_t>(got));
  }
  return content;
}

}  // namespace

Started Start(const ChildSetup& setup) {
  Started started;
  // Nothing is forked for an empty command; the failure is reported to gtest.
  if (setup.command.empty() || setup.command[0].empty()) {
    ADD_FAILURE() << "no program to start";
    return started;
  }
  std::vector<std::string> words = setup.command;
  std::vector<char*> command = Pointers(words);
  std::vector<std::string> variables;
  // The child gets the test's own environment, with setup.environment appended after it.
  for (char** variable = environ; *variable != nullptr; ++variable) {
    variables.emplace_back(*variable);
  }
  variables.insert(variables.end(), setup.environment.begin(), setup.environment.end());
  std::vector<char*> environment = Pointers(variables);
  // One-line maps of the effective uid and gid onto themselves, built here because the child
  // cannot allocate.
  const std::string uidMap = std::to_string(::geteuid()) + " " + std::to_string(::geteuid()) + " 1";
  const std::string gidMap = std::to_string(::getegid()) + " " + std::to_string(::getegid()) + " 1";

  std::array<int, 2> output{-1, -1};
  if (::pipe(output.data()) != 0) {
    ADD_FAILURE() << "pipe: " << std::strerror(errno);
    return started;
  }
  // Without capture the read end is closed at once, so writes to the pipe find no reader.
  if (setup.standardOutput != StandardOutput::kCaptured) {
    ::close(output[0]);
    output[0] = -1;
  }
  std::string errorPattern = (fs::temp_directory_path() / "pair-test-stderr-XXXXXX").string();
  // The file is unlinked right away, so it vanishes with its last descriptor; the child writes
  // through its inherited copy and Finish reads it back.
  started.error = ::mkstemp(errorPattern.data());
  if (started.error == -1) {
    ADD_FAILURE() << "mkstemp: " << std::strerror(errno);
  } else {
    ::unlink(errorPattern.c_str());
  }
  if (setup.timeOut) {
    started.deadline = std::chrono::steady_clock::now() + *setup.timeOut;
  }
  // After the fork the parent closes its write end, so reading the pipe ends once the child's
  // copies close.
  const pid_t child = ::fork();
  if (child == 0) {
    BecomeTheChild(setup, output, started.error, command.data(), environment.data(), uidMap,
                   gidMap);
  }
  ::close(output[1]);
  if (child == -1) {
    ADD_FAILURE() << "fork: " << std::strerror(errno);
    if (output[0] != -1) {
      ::close(output[0]);
    }
    ::close(started.error);
    // A fresh Started is returned, because the descriptors in this one are already closed.
    return {};
  }
  if (setup.timeOut) {
    ::setpgid(child, child);
  }
  started.child = child;
  started.output = output[0];
  return started;
}

Outcome Finish(const Started& started) {
  Outcome outcome;
  if (started.output != -1) {
    // Output is read before waiting, so a child blocked on a full pipe cannot stall the wait.
    outcome.standardOutput = ReadToEnd(started.output, started.deadline);
    ::close(started.output);
  }
  if (started.child != -1) {
    int status = 0;
    pid_t waited = 0;
    // Polls every millisecond until the child exits or the deadline passes, then kills the whole
    // process group.
    if (started.deadline) {
      while ((waited = ::waitpid(started.child, &status, WNOHANG)) == 0 &&
             std::chrono::steady_clock::now() < *started.deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      if (waited != started.child) {
        ::kill(-started.child, SIGKILL);
      }
    }
    // A blocking wait reaps the killed child, or a child with no deadline; a killed child counts
    // as unfinished even if it exited in the meantime.
    if (waited != started.child) {
      const bool killed = started.deadline.has_value();
      while ((waited = ::waitpid(started.child, &status, 0)) == -1 && errno == EINTR) {
      }
      outcome.finished = !killed;
    } else {
      outcome.finished = true;
    }
    // For example, exit(3) gives exited true and status 3, while death by SIGSEGV gives status -1
    // and signal SIGSEGV.
    outcome.exited = outcome.finished && WIFEXITED(status);
    outcome.status = outcome.exited ? WEXITSTATUS(status) : -1;
    outcome.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  }
  if (started.error != -1) {
    std::array<char, 256> buffer{};
    ssize_t got = 0;
    // pread at the growing offset reads from the start of the file, whatever offset the child left
    // on the shared descriptor.
    while ((got = ::pread(started.error, buffer.data(), buffer.size(),
                          static_cast<off_t>(outcome.standardError.size()))) > 0) {
      outcome.standardError.append(buffer.data(), static_cast<std::size_t>(got));
    }
    ::close(started.error);
  }
  return outcome;
}

void Kill(const Started& started) {
  if (started.output != -1) {
    ::close(started.output);
  }
  if (started.error != -1) {
    ::close(started.error);
  }
  // A child of 0 or less means nothing was forked, so there is nothing to signal or reap.
  if (started.child <= 0) {
    return;
  }
  ::kill(started.child, SIGKILL);
  int status = 0;
  // Reaping keeps the killed child from staying a zombie.
  while (::waitpid(started.child, &status, 0) == -1 && errno == EINTR) {
  }
}

}  // namespace pair::testing
