/*
 * Runs Program over the fake after clearing PendingIoError, and turns the ProcessExit thrown by
 * ExitProcess into the exit status and captured standard output.
 */
#include "fake/run_over_fake.h"

#include "datafiles/pending_io_error.h"
#include "program/program.h"

namespace pair::testing {

RunResult RunOverFake(FakePlatform& platform, CommandLineRequest request) {
  PendingIoError = 0;
  Program program{platform};
  try {
    program.Run(request);
  } catch (const ProcessExit& exit) {
    return {exit.status, platform.standardOutput};
  }
}

}  // namespace pair::testing
