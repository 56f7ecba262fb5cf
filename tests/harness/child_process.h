#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace pair::testing {

// Where the child's standard output goes: a pipe the test reads, a pipe whose reading end is
// already closed, or /dev/full.
enum class StandardOutput { kCaptured, kBroken, kFullDevice };

// A pipe that holds started children back until its writing end is closed, so that many runs
// can be let go at once.
using Gate = std::array<int, 2>;

// How a child process is set up before it execs `command`, the first word being the program.
// Standard input is /dev/null and standard error goes to a file the test reads, unless said
// otherwise; no descriptor above 2 is inherited, so a program's files are opened on 3 as in a
// run from a shell.
struct ChildSetup {
  std::vector<std::string> command = {};
  std::filesystem::path directory = {};
  StandardOutput standardOutput = StandardOutput::kCaptured;
  // Standard error goes where standard output goes.
  bool errorWithOutput = false;
  // Standard descriptors closed last before the exec, each checked to be closed.
  std::vector<int> closedDescriptors = {};
  // The run sees no /dev/null: /dev is an empty directory in a mount namespace of its own.
  bool withoutDevNull = false;
  std::optional<rlim_t> fileSizeLimit = std::nullopt;
  std::optional<mode_t> umask = std::nullopt;
  // Run as nobody when the tests run as root.
  bool unprivileged = false;
  // NAME=VALUE, added to the environment the tests run with.
  std::vector<std::string> environment = {};
  // Killed with everything it started, in a process group of its own, when it has not ended
  // by then.
  std::optional<std::chrono::milliseconds> timeOut = std::nullopt;
  const Gate* gate = nullptr;
  // The kernel lays the run out at the same addresses each time: Wine, as Debian ships it, has
  // no preloader, and a random layout now and then takes the address of its shared user data.
  bool fixedAddresses = false;
};

// The exit statuses of a child whose set-up failed before the exec. None is a status that a
// test expects of the program.
inline constexpr int kChildNoSandbox = 119;          // no mount namespace could be made
inline constexpr int kChildNoDirectory = 120;        // chdir failed
inline constexpr int kChildNoStandardStreams = 121;  // standard output or error not in place
inline constexpr int kChildNoStandardInput = 122;    // /dev/null could not become descriptor 0
inline constexpr int kChildNoFileSizeLimit = 123;
inline constexpr int kChildStillPrivileged = 124;  // the change to nobody failed
inline constexpr int kChildNotAsAsked = 125;  // a descriptor to close, or /dev/null, still there
inline constexpr int kChildRandomAddresses = 126;  // the layout could not be fixed
inline constexpr int kChildNoProgram = 127;        // the exec failed

// A child that has been started and not yet waited for.
struct Started {
  pid_t child = -1;
  int output = -1;  // the reading end of its standard output, when captured
  int error = -1;   // an unlinked file that holds its standard error
  std::optional<std::chrono::steady_clock::time_point> deadline;
};

struct Outcome {
  bool finished = false;  // ended, before its time-out if it had one
  bool exited = false;
  int status = -1;
  int signal = 0;
  std::string standardOutput;
  std::string standardError;
};

Started Start(const ChildSetup& setup);

// Reads the child's standard output to its end, waits for it and reads its standard error; a
// child with a time-out that has not ended by then is killed.
Outcome Finish(const Started& started);

// Kills a child that is not meant to end by itself, and waits for it.
void Kill(const Started& started);

inline Outcome Run(const ChildSetup& setup) { return Finish(Start(setup)); }

}  // namespace pair::testing
