#pragma once

#include <cstdint>
#include <string>

#include "fake/fake_platform.h"
#include "program/command_line.h"

namespace pair::testing {

struct RunResult {
  std::uint32_t status;
  std::string standardOutput;
};

// Runs the whole program over the fake, as a new process would start.
RunResult RunOverFake(FakePlatform& platform,
                      CommandLineRequest request = CommandLineRequest::kRun);

}  // namespace pair::testing
