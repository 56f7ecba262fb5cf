#include "counting/pair_count.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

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

TEST(PairCountTest, EqualsTheDivisorSumWhereTheWalkTakesOver) {
  // The walk starts where 6 * cbrt(n) falls below sqrt(n), near 46656; cover its first
  // limits densely, then sample the rest of the range.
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

// Any stack gives the exact count, one too small for the walk's first two steps too, and the
// walk writes nothing past the stack it is given: the entries after it keep their marks.
TEST(PairCountTest, AFullWalkStackFallsBackToThePlainSum) {
  constexpr HullStep kMark = {-7, -11};
  const auto marked = [&](const HullStep& step) {
    return step.dx == kMark.dx && step.dy == kMark.dy;
  };
  std::vector<HullStep> stack(1024);
  for (const std::int32_t limit : {46656, 1000000, 98765432, 2147483647}) {
    const std::int64_t expected = CountPairs(limit);
    for (std::size_t capacity = 0; capacity <= 12; ++capacity) {
      std::fill(stack.begin(), stack.end(), kMark);
      EXPECT_EQ(CountPairsWithStack(limit, std::span(stack.data(), capacity)), expected)
          << limit << " with a stack of " << capacity;
      EXPECT_TRUE(
          std::all_of(stack.begin() + static_cast<std::ptrdiff_t>(capacity), stack.end(), marked))
          << limit << " with a stack of " << capacity << ": written past it";
    }
  }
}

}  // namespace
}  // namespace pair
