#include "counting/pair_count.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "references/pair_count_by_definition.h"
#include "references/plain_divisor_sum.h"

namespace pair {
namespace {

using reference::CountPairsByDefinition;
using reference::PlainDivisorSum;

TEST(PairCountTest, KnownCounts) {
  const std::array<std::int64_t, 13> small = {0, 1, 3, 5, 8, 10, 14, 16, 20, 23, 27, 29, 35};
  for (std::int32_t limit = 0; limit < 13; ++limit) {
    EXPECT_EQ(CountPairs(limit), small[static_cast<std::size_t>(limit)]) << limit;
  }
  EXPECT_EQ(CountPairs(100), 482);
  EXPECT_EQ(CountPairs(1000), 7069);
  // Past 114760232 the count no longer fits in 32 bits.
  EXPECT_LE(CountPairs(114760232), INT32_MAX);
  EXPECT_GT(CountPairs(114760233), INT32_MAX);
  EXPECT_EQ(CountPairs(2147483647), 46475828386);
}

TEST(PairCountTest, EqualsTheCountByDefinition) {
  for (std::int32_t limit = -3; limit <= 300; ++limit) {
    ASSERT_EQ(CountPairs(limit), CountPairsByDefinition(limit)) << limit;
  }
  for (const std::int32_t limit : {997, 1024, 1331, 1728, 2047, 2197, 2744, 2999, 3000}) {
    EXPECT_EQ(CountPairs(limit), CountPairsByDefinition(limit)) << limit;
  }
  EXPECT_EQ(CountPairs(INT32_MIN), 0);
}

TEST(PairCountTest, EqualsThePlainDivisorSum) {
  // Densely over 30 square roots, so that the rows left after the turns of eight take every
  // number from 0 to 7; then sampled over the rest of the range, and the top 300 limits.
  for (std::int32_t limit = 46000; limit <= 60000; ++limit) {
    ASSERT_EQ(CountPairs(limit), PlainDivisorSum(limit)) << limit;
  }
  std::uint32_t state = 12345;
  for (int k = 0; k < 300; ++k) {
    state = state * 1664525U + 1013904223U;
    const auto limit = static_cast<std::int32_t>(state % 2147000000U + 60000U);
    ASSERT_EQ(CountPairs(limit), PlainDivisorSum(limit)) << limit;
  }
  for (std::int32_t limit = INT32_MAX; limit > INT32_MAX - 300; --limit) {
    ASSERT_EQ(CountPairs(limit), PlainDivisorSum(limit)) << limit;
  }
}

TEST(PairCountTest, QuotientsNextToAnIntegerAtTheTop) {
  // A quotient n / y falls nearest to an integer from above where y divides n, and from below
  // where y divides n + 1; the larger n and y, the nearer in double precision. These are the
  // largest such limits for the top 100 rows of the range.
  const std::int32_t topRow = 46340;  // isqrt(INT32_MAX)
  for (std::int32_t row = topRow; row > topRow - 100; --row) {
    const std::int32_t multiple = INT32_MAX / row * row;
    for (const std::int32_t limit : {multiple, multiple - 1}) {
      ASSERT_EQ(CountPairs(limit), PlainDivisorSum(limit)) << limit << ", row " << row;
    }
  }
}

}  // namespace
}  // namespace pair
