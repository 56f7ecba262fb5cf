/*
 * Checks that FormatDecimal writes a signed 64-bit value into a DecimalText buffer as digits with
 * no leading zeros, with a minus sign only for negatives, and returns the length it used.
 */
#include "datafiles/decimal_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace pair {
namespace {

TEST(DecimalTextTest, SignAndDigitsWithoutLeadingZeros) {
  const std::pair<std::int64_t, const char*> cases[] = {
      {0, "0"},
      {5, "5"},
      {-7, "-7"},
      {1000000, "1000000"},
      {2147483647, "2147483647"},
      {-2147483648LL, "-2147483648"},
      {46475828386, "46475828386"},
      {std::numeric_limits<std::int64_t>::max(), "9223372036854775807"},
      {std::numeric_limits<std::int64_t>::min(), "-9223372036854775808"},
  };
  for (const auto& [value, text] : cases) {
    DecimalText buffer{};
    const std::size_t length = FormatDecimal(value, buffer);
    // Only the returned length is compared, so the buffer needs no terminator. The int64 minimum
    // shows that a magnitude one past the maximum still formats.
    EXPECT_EQ(std::string(buffer.data(), length), text);
  }
}

}  // namespace
}  // namespace pair
