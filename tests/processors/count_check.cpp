// count_check FIRST LAST: checks pair::CountPairs against the exact divisor sum for every limit
// from FIRST to LAST (1 <= FIRST <= LAST <= 2147483647, at most 1000000 limits), and for 0, -1
// and -2147483648, in one process on the processor it runs on: built with the shipped
// program's toolchain, and run under qemu-user on the processor its -cpu names.
//
// The exact sums are integers alone: D(FIRST - 1) by the plain divisor sum, then D(n) =
// D(n - 1) + d(n), where a sieve over the window gives d(n), the number of divisors of n: each
// i up to sqrt(LAST) divides its multiples m >= i * i in the window, for the divisors i and m / i.
// Prints one line; exits 0, or 1 at the first limit whose count differs, or 2 on bad arguments.
// It uses only header-only C++ and the C library, as the program does.

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>

#include "counting/pair_count.h"
#include "references/plain_divisor_sum.h"

namespace {

constexpr std::int64_t kWindow = 1000000;

// d(n) for the window's limits; no number below 2^31 has more than 1600 divisors.
std::uint16_t divisors[kWindow];

bool Matches(std::int64_t limit, std::int64_t exact) {
  const std::int64_t counted = pair::CountPairs(static_cast<std::int32_t>(limit));
  if (counted != exact) {
    std::printf("count_check: FAILED at limit %" PRId64 ": CountPairs gave %" PRId64
                ", the exact sum is %" PRId64 "\n",
                limit, counted, exact);
  }
  return counted == exact;
}

// A decimal number from 1 to 2147483647, or 0.
std::int64_t Limit(const char* text) {
  char* end = nullptr;
  const long long value = std::strtoll(text, &end, 10);
  return end != text && *end == '\0' && value >= 1 && value <= INT32_MAX ? value : 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::int64_t first = argc == 3 ? Limit(argv[1]) : 0;
  const std::int64_t last = argc == 3 ? Limit(argv[2]) : 0;
  if (first == 0 || last < first || last - first >= kWindow) {
    std::printf(
        "count_check: usage: count_check FIRST LAST, 1 <= FIRST <= LAST <= 2147483647, "
        "at most %" PRId64 " limits\n",
        kWindow);
    return 2;
  }
  for (const std::int64_t limit : {0, -1, INT32_MIN}) {
    if (!Matches(limit, 0)) {
      return 1;
    }
  }
  for (std::int64_t i = 1; i * i <= last; ++i) {
    // The first multiple of i in the window that is at least i * i.
    std::int64_t multiple = i * i >= first ? i * i : (first + i - 1) / i * i;
    for (; multiple <= last; multiple += i) {
      divisors[multiple - first] =
          static_cast<std::uint16_t>(divisors[multiple - first] + (multiple == i * i ? 1 : 2));
    }
  }
  std::int64_t sum = pair::reference::PlainDivisorSum(static_cast<std::int32_t>(first - 1));
  for (std::int64_t limit = first; limit <= last; ++limit) {
    sum += divisors[limit - first];
    if (!Matches(limit, sum)) {
      return 1;
    }
  }
  std::printf(
      "count_check: CountPairs gave the exact sum for 0, -1, -2147483648 and every "
      "limit from %" PRId64 " to %" PRId64 "\n",
      first, last);
  return 0;
}
