/*
 * Tests the reference Gcd on signed 32-bit arguments: fixed cases with zeros and INT_MAX, full
 * agreement with std::gcd for all pairs up to 300, and one pair whose remainder leaves the 32-bit
 * range.
 */
#include "references/gcd.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <numeric>

namespace pair::reference {
namespace {

struct GcdCase {
  std::int32_t a;
  std::int32_t b;
  std::int32_t expected;
};

TEST(GcdTest, GivesTheGreatestCommonDivisor) {
  const GcdCase cases[] = {
      {0, 0, 0},
      {0, 7, 7},
      {7, 0, 7},
      {5, 5, 5},
      {1, 999, 1},
      {2, 4, 2},
      {2, 3, 1},
      {4, 6, 2},
      {6, 4, 2},
      {12, 18, 6},
      {1134903170, 1836311903, 1},  // consecutive Fibonacci numbers: the deepest recursion
      {INT_MAX, INT_MAX, INT_MAX},
      {46341, INT_MAX, 1},
  };
  for (const GcdCase& c : cases) {
    EXPECT_EQ(Gcd(c.a, c.b), c.expected) << c.a << ", " << c.b;
  }
}

TEST(GcdTest, EqualsTheFirstArgumentExactlyWhenItDividesTheSecond) {
  for (std::int32_t j = 1; j <= 300; ++j) {
    for (std::int32_t i = 1; i <= j; ++i) {
      ASSERT_EQ(Gcd(i, j), std::gcd(i, j)) << i << ", " << j;
      // Ties the result to divisibility: for example, Gcd(4, 12) is 4 because 4 divides 12, while
      // Gcd(4, 6) is 2.
      ASSERT_EQ(Gcd(i, j) == i, j % i == 0) << i << ", " << j;
    }
  }
}

// In 32-bit arithmetic, INT_MIN % -1 would need the quotient 2147483648, which does not fit. The
// expected result is -1.
TEST(GcdTest, SurvivesTheOneRemainderThatDoesNotFitIn32Bits) { EXPECT_EQ(Gcd(-1, INT_MIN), -1); }

}  // namespace
}  // namespace pair::reference
