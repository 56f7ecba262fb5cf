#pragma once

#include <cstdint>

namespace pair {

// Where the run stopped, shown in the report: one fixed value for each check of a file
// operation, the same in every run and build. 0 would mean that no error is recorded.
enum class CheckLocation : std::uint32_t {
  kAfterOpenInput = 0x00000001,
  kAfterReadLimit = 0x00000002,
  kAfterCloseInput = 0x00000003,
  kAfterOpenOutput = 0x00000004,
  kAfterWriteCount = 0x00000005,
  kAfterCloseOutput = 0x00000006,
};

}  // namespace pair
