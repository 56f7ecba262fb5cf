#pragma once

#include <string_view>

namespace pair {

// What "--help" (and "/?" on Windows) and "--version" print, with the line ends of the system built
// for: LF, or CR LF on Windows.
extern const std::string_view kUsageText;
extern const std::string_view kVersionText;

}  // namespace pair
