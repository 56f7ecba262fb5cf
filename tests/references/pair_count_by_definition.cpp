#include "references/pair_count_by_definition.h"

#include "references/gcd.h"

namespace pair::reference {

std::int64_t CountPairsByDefinition(std::int32_t limit) {
  std::int64_t count = 0;
  // 64-bit indices, so the loops end after their pass with `limit` even at the top of the range.
  for (std::int64_t i = 1; i <= limit; ++i) {
    for (std::int64_t j = i; j <= limit; ++j) {
      if (Gcd(static_cast<std::int32_t>(i), static_cast<std::int32_t>(j)) == i) {
        ++count;
      }
    }
  }
  return count;
}

}  // namespace pair::reference
