#include "counting/pair_count.h"

#include <array>

namespace pair {

// The count is the divisor sum D(n) = sum of floor(n/i) for i = 1..n, the lattice points
// (x, y) with x, y >= 1 and xy <= n. By the symmetry of the hyperbola xy = n,
// D(n) = 2 * T - s * s, where s = isqrt(n) and T = sum of floor(n/y) for y = 1..s.
// T is taken in two parts: the rows y from s down to a cutoff of a few times n^(1/3) by
// walking the convex hull of the lattice points above the hyperbola, where each hull edge
// covers many rows at once; the rows below the cutoff one by one.

namespace {

std::int64_t IntegerSquareRoot(std::int64_t n) {
  std::int64_t root = 0;
  for (std::int64_t bit = std::int64_t{1} << 16; bit != 0; bit >>= 1) {
    const std::int64_t candidate = root + bit;
    if (candidate * candidate <= n) {
      root = candidate;
    }
  }
  return root;
}

std::int64_t IntegerCubeRoot(std::int64_t n) {
  std::int64_t root = 0;
  for (std::int64_t bit = std::int64_t{1} << 11; bit != 0; bit >>= 1) {
    const std::int64_t candidate = root + bit;
    if (candidate * candidate * candidate <= n) {
      root = candidate;
    }
  }
  return root;
}

// Two lanes of double precision: where the processor has vector division, two rows cost one
// division instead of two.
using DoublePair = double __attribute__((vector_size(16)));
using IntegerPair = std::int64_t __attribute__((vector_size(16)));

// The sum of floor(n/y) for y = 1..rows, for n < 2^31 and rows < 2^22. The quotient in double
// precision is off by less than n * 2^-53 < 2^-22, while a quotient that is no integer lies at
// least 1/y > 2^-22 below the next one, so truncation gives floor(n/y) exactly. On x87 (the
// i686 builds, which have no SSE2) the quotient is held in extended precision, nearer still,
// and rounding it to double once more on a store keeps it within the bound for y >= 2; for
// y = 1 it is n itself.
std::int64_t SumOfQuotients(std::int64_t n, std::int64_t rows) {
  const auto dividend = static_cast<double>(n);
  const DoublePair dividends = {dividend, dividend};
  DoublePair divisors = {1.0, 2.0};
  IntegerPair sums = {0, 0};
  std::int64_t y = 1;
  for (; y < rows; y += 2) {
    sums += __builtin_convertvector(dividends / divisors, IntegerPair);
    divisors += 2.0;
  }
  std::int64_t sum = sums[0] + sums[1];
  if (y == rows) {
    sum += static_cast<std::int64_t>(dividend / static_cast<double>(y));
  }
  return sum;
}

// Below this many times n^(1/3) the rows are summed one by one; measured fastest near 6.
constexpr std::int64_t kCutoffFactor = 6;

}  // namespace

std::int64_t CountPairsWithStack(std::int32_t limit, std::span<HullStep> stack) {
  if (limit < 1) {
    return 0;
  }
  const std::int64_t n = limit;
  const std::int64_t root = IntegerSquareRoot(n);
  const std::int64_t cutoff = kCutoffFactor * IntegerCubeRoot(n);
  if (cutoff >= root || stack.size() < 2) {
    return 2 * SumOfQuotients(n, root) - root * root;
  }

  // With x > 0, a point at y <= 0 gives x * y <= 0 and so counts as below, as it should.
  const auto above = [n](std::int64_t x, std::int64_t y) { return x * y > n; };
  // The hyperbola at x is no steeper than the direction (dx, dy): n / x^2 <= dy / dx.
  const auto flatter = [n](std::int64_t x, std::int64_t dx, std::int64_t dy) {
    return x * x * dy >= n * dx;
  };

  // (x, y) is the lowest lattice point above the hyperbola in column x; rows y-1 down to the
  // end of the walk are counted in `upper`.
  std::int64_t x = n / root;
  std::int64_t y = n / x + 1;
  std::int64_t upper = 0;
  std::size_t top = 0;
  stack[top++] = {1, 0};
  stack[top++] = {1, 1};
  while (true) {
    HullStep left = stack[--top];
    while (above(x + left.dx, y - left.dy)) {
      // The lattice points strictly left of the edge, row by row, by Pick's theorem.
      upper += x * left.dy + (left.dy + 1) * (left.dx - 1) / 2;
      x += left.dx;
      y -= left.dy;
    }
    if (y <= cutoff) {
      break;
    }
    // The next edge is flatter: drop the steeper directions that now lead below the curve,
    // then search between the last of them and the stack's top, Stern-Brocot fashion.
    HullStep right = left;
    while (true) {
      left = stack[top - 1];
      if (above(x + left.dx, y - left.dy)) {
        break;
      }
      right = left;
      --top;
    }
    bool full = false;
    while (true) {
      const HullStep middle = {left.dx + right.dx, left.dy + right.dy};
      if (above(x + middle.dx, y - middle.dy)) {
        if (top == stack.size()) {
          full = true;
          break;
        }
        stack[top++] = middle;
        left = middle;
      } else {
        if (flatter(x + middle.dx, left.dx, left.dy)) {
          break;
        }
        right = middle;
      }
    }
    if (full) {
      break;
    }
  }
  // The rows below the walk's end, one by one.
  return 2 * (upper + SumOfQuotients(n, y - 1)) - root * root;
}

std::int64_t CountPairs(std::int32_t limit) {
  // The walk has needed fewer than 256 entries for every limit tried; more only costs time.
  // Every entry is written before it is read.
  std::array<HullStep, 1024> stack;  // NOLINT(cppcoreguidelines-pro-type-member-init)
  return CountPairsWithStack(limit, stack);
}

}  // namespace pair
