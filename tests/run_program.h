#pragma once

#include <cstdint>
#include <string>

#include "fake_platform.h"

namespace pair::testing {

struct RunResult {
  std::uint32_t status;
  std::string standardOutput;
};

// Runs the whole program over the fake, as a new process would start.
RunResult RunProgram(FakePlatform& platform);

// The 32 bytes of the report of `number` at `location`.
std::string ReportBytes(std::uint32_t number, std::uint32_t location);

}  // namespace pair::testing
