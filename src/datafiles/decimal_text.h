#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace pair {

// The longest decimal text of a 64-bit value: a minus sign and 19 digits.
inline constexpr std::size_t kMaxDecimalLength = 20;

using DecimalText = std::array<char, kMaxDecimalLength>;

// Writes the decimal text of `value` to the front of `text` and returns its length: a minus
// sign for a negative value, then the digits with no leading zeros; 0 is "0".
std::size_t FormatDecimal(std::int64_t value, DecimalText& text);

}  // namespace pair
