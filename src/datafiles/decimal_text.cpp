#include "datafiles/decimal_text.h"

namespace pair {

std::size_t FormatDecimal(std::int64_t value, DecimalText& text) {
  // The magnitude is taken unsigned so that the most negative value has one too.
  std::uint64_t magnitude =
      value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  std::array<char, kMaxDecimalLength> reversed{};
  std::size_t digits = 0;
  do {
    reversed[digits++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);

  std::size_t length = 0;
  if (value < 0) {
    text[length++] = '-';
  }
  while (digits != 0) {
    text[length++] = reversed[--digits];
  }
  return length;
}

}  // namespace pair
