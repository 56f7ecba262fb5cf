#include "references/gcd.h"

namespace pair::reference {

// NOLINTNEXTLINE(misc-no-recursion): the recursive form is the definition being kept.
std::int32_t Gcd(std::int32_t a, std::int32_t b) {
  if (a == 0) {
    return b;
  }
  // Any value mod -1 is 0; computing it would trap for the most negative b.
  const std::int32_t remainder = a == -1 ? 0 : b % a;
  return Gcd(remainder, a);
}

}  // namespace pair::reference
