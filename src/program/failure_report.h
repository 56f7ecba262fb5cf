#pragma once

#include <array>
#include <cstdint>

namespace pair {

// The one-line report of a run-time error: 29 characters and a terminating zero byte.
using FailureReport = std::array<char, 30>;

inline constexpr FailureReport kFailureReportTemplate = {"Runtime error     at 00000000"};

// Writes `number` (0 to 999) right-aligned to end at index 16 and `location` as eight
// upper-case hexadecimal digits ending at index 28, into a report that holds the template.
void BuildFailureReport(FailureReport& report, std::uint32_t number, std::uint32_t location);

}  // namespace pair
