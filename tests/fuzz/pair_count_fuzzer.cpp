// Checks CountPairs for any 32-bit limit against the divisor sum taken plainly, against the
// count by definition for small limits, and CountPairsWithStack for small stack capacities.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "counting/pair_count.h"
#include "counting/pair_count_by_definition.h"

namespace {

// Above this the count by definition, limit^2/2 Gcd calls, is too slow for fuzzing.
constexpr std::int32_t kLargestLimitByDefinition = 1000;

[[noreturn]] void Fail(const char* what, std::int32_t limit, std::int64_t got,
                       std::int64_t expected) {
  static_cast<void>(std::fprintf(stderr, "pair_count_fuzzer: %s of %d is %lld, expected %lld\n",
                                 what, limit, static_cast<long long>(got),
                                 static_cast<long long>(expected)));
  __builtin_trap();
}

// The sum of floor(n/i) for i = 1..n by the symmetry of the hyperbola xy = n: twice the sum
// for i up to s = isqrt(n), less the s * s square counted twice. About sqrt(n) divisions.
std::int64_t PlainCount(std::int32_t limit) {
  if (limit < 1) {
    return 0;
  }
  const std::int64_t n = limit;
  std::int64_t s = 0;
  while ((s + 1) * (s + 1) <= n) {
    ++s;
  }
  std::int64_t sum = 0;
  for (std::int64_t i = 1; i <= s; ++i) {
    sum += n / i;
  }
  return 2 * sum - s * s;
}

}  // namespace

// Input: 4 bytes, the limit as a little-endian int32; an optional fifth byte picks a stack
// capacity from 2 to 65 for CountPairsWithStack.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) {
    return 0;
  }
  const std::uint32_t bits = std::uint32_t{data[0]} | std::uint32_t{data[1]} << 8U |
                             std::uint32_t{data[2]} << 16U | std::uint32_t{data[3]} << 24U;
  const auto limit = static_cast<std::int32_t>(bits);

  const std::int64_t count = pair::CountPairs(limit);
  if (limit < 1 && count != 0) {
    Fail("CountPairs", limit, count, 0);
  }
  const std::int64_t plain = PlainCount(limit);
  if (count != plain) {
    Fail("CountPairs", limit, count, plain);
  }
  if (limit >= 1 && limit <= kLargestLimitByDefinition) {
    const std::int64_t byDefinition = pair::CountPairsByDefinition(limit);
    if (count != byDefinition) {
      Fail("CountPairs against CountPairsByDefinition", limit, count, byDefinition);
    }
  }
  if (size >= 5) {
    std::vector<pair::HullStep> stack(2U + data[4] % 64U);
    const std::int64_t withStack = pair::CountPairsWithStack(limit, stack);
    if (withStack != plain) {
      Fail("CountPairsWithStack", limit, withStack, plain);
    }
  }
  return 0;
}
