#pragma once

#include <cstdint>

namespace pair::reference {

// The count for any limit, as the divisor sum D(n) = sum of floor(n/i) for i = 1..n, taken
// plainly by the symmetry of the hyperbola xy = n: twice the sum for i up to s = isqrt(n),
// less the s * s square counted twice. One integer division for each i up to s; 0 for a limit
// below 1.
std::int64_t PlainDivisorSum(std::int32_t limit);

}  // namespace pair::reference
