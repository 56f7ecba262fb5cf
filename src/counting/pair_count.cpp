#include "counting/pair_count.h"

namespace pair {

// The count is the divisor sum D(n) = sum of floor(n/i) for i = 1..n, the lattice points
// (x, y) with x, y >= 1 and xy <= n. By the symmetry of the hyperbola xy = n,
// D(n) = 2 * T - s * s, where s = isqrt(n) and T = sum of floor(n/y) for y = 1..s.
// T is summed row by row, two rows to a division of each lane. No branch turns on the limit
// but the ends of the loops, and a run counts once, cold, with nothing learnt: below 2^31
// this costs less than walking the convex hull of the lattice points above the hyperbola,
// whose n^(1/3) steps each turn on the data (docs/performance.md).

namespace {

// The root's bits from the top down, for 0 <= n < 2^32. Each bit is kept through a mask, not
// an `if`, in 32-bit words: GCC makes branches of the mask of a 64-bit comparison for 32-bit x86.
std::int64_t IntegerSquareRoot(std::int64_t n) {
  const auto value = static_cast<std::uint32_t>(n);
  std::uint32_t root = 0;
  for (std::uint32_t bit = std::uint32_t{1} << 15; bit != 0; bit >>= 1) {
    const std::uint32_t candidate = root | bit;
    // All ones when the candidate's square, below 2^32, is at most n.
    const std::uint32_t keep = 0U - static_cast<std::uint32_t>(candidate * candidate <= value);
    root |= bit & keep;
  }
  return root;
}

// Two lanes of double precision: where the processor has vector division, one division
// serves both lanes.
using DoublePair = double __attribute__((vector_size(16)));
using IntegerPair = std::int32_t __attribute__((vector_size(8)));

// sums += the quotients, each below 2^31, truncated to integers. By reference: a vector passed
// by value would change the calling convention on the targets without SSE.
void AddTruncated(DoublePair& sums, const DoublePair& quotients) {
  sums += __builtin_convertvector(__builtin_convertvector(quotients, IntegerPair), DoublePair);
}

// The sum of floor(n/y) for y = 1..rows, for 1 <= n < 2^31 and rows <= isqrt(n) < 2^16.
//
// Rows a and b = a + 1 share a division: with m = n + 1/2 and r = m / (a * b), b * r = m / a
// and a * r = m / b. Each m / y is floor(n / y) + (n mod y + 1/2) / y, at least 1 / (2y) from
// every integer, so truncating any value nearer to it than that gives floor(n / y). The
// value computed is far nearer:
// - m and a * b < 2^32 are exact in double precision;
// - the division and the product round once each, by at most 2^-53 of the result (x87's
//   extended precision by less, and then at most once more to double: under 2^-52 each),
//   so b * r is off by less than (m / a) * 2^-50 < 2^31 * 2^-50 / a = 2^-19 / a;
// - the truncated quotients are integers below 2^31 and their sum stays below 2^36: exact in
//   double precision too.
std::int64_t SumOfQuotients(std::int64_t n, std::int64_t rows) {
  const double dividend = static_cast<double>(n) + 0.5;
  const DoublePair dividends = {dividend, dividend};
  // Eight rows a turn, in two pairs of lanes: (a, b) and (c, d) with b = a + 1, d = c + 1.
  DoublePair a = {1.0, 3.0};
  DoublePair b = {2.0, 4.0};
  DoublePair c = {5.0, 7.0};
  DoublePair d = {6.0, 8.0};
  DoublePair sums = {0.0, 0.0};
  DoublePair moreSums = {0.0, 0.0};
  std::int64_t y = 1;
  for (; y + 7 <= rows; y += 8) {
    const DoublePair overAB = dividends / (a * b);
    const DoublePair overCD = dividends / (c * d);
    AddTruncated(sums, b * overAB);
    AddTruncated(moreSums, a * overAB);
    AddTruncated(sums, d * overCD);
    AddTruncated(moreSums, c * overCD);
    a += 8.0;
    b += 8.0;
    c += 8.0;
    d += 8.0;
  }
  double sum = sums[0] + sums[1] + moreSums[0] + moreSums[1];
  // The last rows, fewer than eight, one division each.
  for (; y <= rows; ++y) {
    sum += static_cast<double>(static_cast<std::int32_t>(dividend / static_cast<double>(y)));
  }
  return static_cast<std::int64_t>(sum);
}

}  // namespace

std::int64_t CountPairs(std::int32_t limit) {
  if (limit < 1) {
    return 0;
  }
  const std::int64_t n = limit;
  const std::int64_t root = IntegerSquareRoot(n);
  return 2 * SumOfQuotients(n, root) - root * root;
}

}  // namespace pair
