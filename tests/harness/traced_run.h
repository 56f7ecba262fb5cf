#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "harness/call_list.h"
#include "harness/child_process.h"

namespace pair::testing {

struct TracedRun {
  Outcome outcome;  // strace's complaints, and the program's, in its standard error
  std::vector<TracedCall> calls;
};

struct TraceOptions {
  // The run starts with descriptor 0 closed instead of on /dev/null.
  bool inputClosed = false;
  // An -e inject= expression for strace, such as "read:error=EIO:when=2"; none when empty.
  std::string injection;
  std::chrono::seconds timeOut{10};
  // Given to the program after its name.
  std::vector<std::string> programArguments;
  // NAME=VALUE, added to the environment of strace and the program.
  std::vector<std::string> environment;
};

// Whether this build found strace: without it, RunTraced cannot run.
bool StraceInstalled();

// The program under test run under strace -f (PAIR_STRACE) in `directory`, with umask 022
// and standard output captured; killed with strace when it has not ended in time.
TracedRun RunTraced(const std::filesystem::path& directory, const TraceOptions& options);

}  // namespace pair::testing
