/*
 * Fills the template in place, writing digits backwards from fixed end indices.
 */
#include "program/failure_report.h"

#include <cstddef>

namespace pair {

namespace {

constexpr std::size_t kLastNumberDigit = 16;
constexpr std::size_t kLastLocationDigit = 28;
constexpr std::array<char, 17> kHexDigits = {"0123456789ABCDEF"};

}  // namespace

void BuildFailureReport(FailureReport& report, std::uint32_t number, std::uint32_t location) {
  std::size_t position = kLastNumberDigit;
  // The do-while writes at least one digit, so 0 shows as "0". For 106, indices 14 to 16 get
  // "106".
  do {
    report[position--] = static_cast<char>('0' + number % 10);
    number /= 10;
  } while (number != 0);

  position = kLastLocationDigit;
  // A location of 0 writes nothing and keeps the template's zeros. For 2, only index 28 becomes
  // '2'.
  while (location != 0) {
    report[position--] = kHexDigits[location % 16];
    location /= 16;
  }
}

}  // namespace pair
