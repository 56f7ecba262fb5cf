/*
 * Runs the program under strace in a given directory and returns both its outcome and the system
 * calls parsed from the trace. The trace file is written in a scratch directory of its own, which
 * is removed when RunTraced returns.
 */
#include "harness/traced_run.h"

#include "harness/files.h"
#include "harness/program_under_test.h"
#include "harness/scratch_directory.h"

namespace pair::testing {

// PAIR_STRACE is an empty string when the build found no strace.
bool StraceInstalled() { return PAIR_STRACE[0] != '\0'; }

TracedRun RunTraced(const std::filesystem::path& directory, const TraceOptions& options) {
  // The trace lies beside the run's directory, not in it.
  const ScratchDirectory scratch;
  const std::string trace = (scratch.path() / "trace").string();
  ChildSetup setup;
  setup.command = {PAIR_STRACE, "-f", "-qq", "-o", trace};
  if (!options.injection.empty()) {
    setup.command.insert(setup.command.end(), {"-e", "inject=" + options.injection});
  }
  setup.command.push_back(ProgramUnderTest());
  setup.command.insert(setup.command.end(), options.programArguments.begin(),
                       options.programArguments.end());
  setup.directory = directory;
  setup.umask = 022;
  if (options.inputClosed) {
    setup.closedDescriptors = {0};
  }
  setup.timeOut = options.timeOut;
  setup.environment = options.environment;
  TracedRun run;
  run.outcome = Run(setup);
  // The trace is read here, before scratch is destroyed at return and takes the file with it.
  run.calls = ParseCalls(ReadFile(trace));
  return run;
}

}  // namespace pair::testing
