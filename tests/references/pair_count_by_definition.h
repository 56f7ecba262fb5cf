#pragma once

#include <cstdint>

namespace pair::reference {

// The count by its definition: every pair (i, j) with 1 <= i <= j <= limit is tried with Gcd
// and counted when Gcd(i, j) is i. Limit^2/2 calls: for small limits only.
std::int64_t CountPairsByDefinition(std::int32_t limit);

}  // namespace pair::reference
