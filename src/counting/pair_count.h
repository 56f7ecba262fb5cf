#pragma once

#include <cstdint>
#include <span>

namespace pair {

// The number of pairs (i, j) with 1 <= i <= j <= limit in which i divides j, exactly, in about
// limit^(1/3) steps; 0 for a limit below 1. Allocates nothing.
std::int64_t CountPairs(std::int32_t limit);

// One edge direction of the walk along the hyperbola: dx to the right, dy down.
struct HullStep {
  std::int64_t dx;
  std::int64_t dy;
};

// CountPairs with the walk's stack given; when the stack fills, the rest is summed plainly, so
// any capacity of at least 2 gives the same exact count. Exposed for tests of that path.
std::int64_t CountPairsWithStack(std::int32_t limit, std::span<HullStep> stack);

}  // namespace pair
