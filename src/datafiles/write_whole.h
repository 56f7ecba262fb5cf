#pragma once

#include <cstdint>

#include "platform/platform.h"

namespace pair {

// Writes all `count` bytes from `bytes` to `handle`, with as many WriteFile calls as it takes:
// a short write goes on with the rest. Gives 0 when every byte went out, or else the code of
// the failure: the system's, or kErrorDiskFull for a write that moves nothing, which would
// never end. `moved` grows by each byte that went out, a failed call's own included.
std::uint32_t WriteWhole(Platform& platform, Handle handle, const std::uint8_t* bytes,
                         std::uint32_t count, std::uint64_t& moved);

}  // namespace pair
