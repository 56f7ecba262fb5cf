#pragma once

#include <cstdint>

namespace pair::reference {

// The greatest common divisor by Euclid's algorithm, remainder first: Gcd(b mod a, a).
// For 1 <= a <= b it is at most 45 calls deep.
std::int32_t Gcd(std::int32_t a, std::int32_t b);

}  // namespace pair::reference
