#pragma once

#include <cstdint>

namespace pair {

// The count by its definition: every pair (i, j) with 1 <= i <= j <= limit is tried with Gcd
// and counted when Gcd(i, j) is i. Limit^2/2 calls: a reference for tests, not for runs.
std::int64_t CountPairsByDefinition(std::int32_t limit);

}  // namespace pair
