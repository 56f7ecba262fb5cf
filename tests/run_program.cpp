/*
 * Runs the program over the fake platform and turns its ProcessExit into the exit status and the
 * bytes it wrote to standard output.
 */
#include "run_program.h"

#include <cstdio>

#include "counting/program.h"
#include "datafiles/pending_io_error.h"

namespace pair::testing {

RunResult RunProgram(FakePlatform& platform) {
  // Cleared first, so that a pending error left by an earlier run cannot change this one.
  PendingIoError = 0;
  Program program{platform};
  try {
    program.Run();
  } catch (const ProcessExit& exit) {
    return {exit.status, platform.standardOutput};
  }
}

std::string ReportBytes(std::uint32_t number, std::uint32_t location) {
  std::array<char, 32> text{};
  std::snprintf(text.data(), text.size(), "Runtime error %3u at %08X", number, location);
  return std::string(text.data(), 29) + std::string("\0\r\n", 3);
}

}  // namespace pair::testing
