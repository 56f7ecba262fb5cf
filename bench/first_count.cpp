// Times the first call of CountPairs in this process, as the program makes it: cold, with
// nothing of the count run before, neither its code nor its branches. Prints the limit, the
// count and the nanoseconds of the call. bench/cold_count.sh starts it many times.
// Usage: first_count [LIMIT], 2147483647 by default.

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "counting/pair_count.h"

int main(int argc, char** argv) {
  const std::int32_t limit =
      argc > 1 ? static_cast<std::int32_t>(std::strtol(argv[1], nullptr, 10)) : 2147483647;
  const auto start = std::chrono::steady_clock::now();
  const std::int64_t count = pair::CountPairs(limit);
  const auto end = std::chrono::steady_clock::now();
  const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(end - start);
  std::printf("%d %lld %lld\n", static_cast<int>(limit), static_cast<long long>(count),
              static_cast<long long>(nanoseconds.count()));
  return 0;
}
