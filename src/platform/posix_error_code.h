#pragma once

#include <cstdint>

namespace pair {

// The Windows error code nearest to a POSIX errno value: the one table of them.
std::uint32_t WindowsCodeForErrno(int error);

}  // namespace pair
