// Checks CountPairs for any 32-bit limit against the divisor sum taken plainly, and against the
// count by definition for small limits.

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "counting/pair_count.h"
#include "references/pair_count_by_definition.h"
#include "references/plain_divisor_sum.h"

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

}  // namespace

// Input: 4 bytes, the limit as a little-endian int32; any more are not read.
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
  const std::int64_t plain = pair::reference::PlainDivisorSum(limit);
  if (count != plain) {
    Fail("CountPairs", limit, count, plain);
  }
  if (limit >= 1 && limit <= kLargestLimitByDefinition) {
    const std::int64_t byDefinition = pair::reference::CountPairsByDefinition(limit);
    if (count != byDefinition) {
      Fail("CountPairs against CountPairsByDefinition", limit, count, byDefinition);
    }
  }
  return 0;
}
