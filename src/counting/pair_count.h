#pragma once

#include <cstdint>

namespace pair {

// The number of pairs (i, j) with 1 <= i <= j <= limit in which i divides j, exactly, in
// about sqrt(limit) / 4 divisions where the processor divides two lanes at once (twice as
// many elsewhere), with no branch that depends on the limit but the ends of two loops and the
// one that gives 0 for a limit below 1. Allocates nothing.
std::int64_t CountPairs(std::int32_t limit);

}  // namespace pair
