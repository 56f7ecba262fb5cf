/*
 * Sums floor(n/i) up to the integer square root, which is found by counting up while the next
 * square fits.
 */
#include "references/plain_divisor_sum.h"

namespace pair::reference {

std::int64_t PlainDivisorSum(std::int32_t limit) {
  if (limit < 1) {
    return 0;
  }
  const std::int64_t n = limit;
  std::int64_t root = 0;
  while ((root + 1) * (root + 1) <= n) {
    ++root;
  }
  std::int64_t sum = 0;
  for (std::int64_t i = 1; i <= root; ++i) {
    sum += n / i;
  }
  // For n = 10: root 3, sum 10 + 5 + 3 = 18, and 2 * 18 - 9 = 27.
  return 2 * sum - root * root;
}

}  // namespace pair::reference
