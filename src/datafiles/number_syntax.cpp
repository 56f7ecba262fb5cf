/*
 * Parses a signed 32-bit integer one character at a time. Take moves a stage machine through sign,
 * prefix and digits while building the unsigned magnitude, and Value reads the result once the
 * word ends. A character that fits no stage leaves the scanner invalid for good.
 */
#include "datafiles/number_syntax.h"

namespace pair {

namespace {

// Lies above every hex digit's value, so one compare tells a digit from anything else.
constexpr std::uint32_t kNotADigit = 0xFF;

constexpr std::uint32_t DecimalDigit(std::uint8_t character) {
  return character >= '0' && character <= '9' ? character - std::uint32_t{'0'} : kNotADigit;
}

constexpr std::uint32_t HexDigit(std::uint8_t character) {
  if (character >= 'a' && character <= 'f') {
    return character - std::uint32_t{'a'} + 10;
  }
  if (character >= 'A' && character <= 'F') {
    return character - std::uint32_t{'A'} + 10;
  }
  return DecimalDigit(character);
}

constexpr bool IsHexMark(std::uint8_t character) { return character == 'x' || character == 'X'; }

// Before a digit is taken the value must not exceed these, so it can never leave 32 bits.
constexpr std::uint32_t kDecimalLimitBeforeDigit = 214748364;
constexpr std::uint32_t kHexLimitBeforeDigit = 0x0FFFFFFF;
constexpr std::uint32_t kLargestPositive = 2147483647;
constexpr std::uint32_t kLargestNegativeMagnitude = 2147483648;

}  // namespace

// Up to 214748364 before the digit keeps the result at most 2147483649, below 2^32, so the
// magnitude never wraps; whether it fits the sign is left to Value.
void NumberScanner::TakeDecimalDigit(std::uint32_t digit) {
  if (magnitude_ > kDecimalLimitBeforeDigit) {
    stage_ = Stage::kInvalid;
    return;
  }
  magnitude_ = magnitude_ * 10 + digit;
  stage_ = Stage::kDecimalDigits;
}

// 0x0FFFFFFF times 16 plus 15 is 0xFFFFFFFF, so eight significant hex digits fit and a ninth makes
// the word invalid.
void NumberScanner::TakeHexDigit(std::uint32_t digit) {
  if (magnitude_ > kHexLimitBeforeDigit) {
    stage_ = Stage::kInvalid;
    return;
  }
  magnitude_ = magnitude_ * 16 + digit;
  stage_ = Stage::kHexDigits;
}

void NumberScanner::Take(std::uint8_t character) {
  switch (stage_) {
    case Stage::kStart:
      if (character == '+' || character == '-') {
        negative_ = character == '-';
        stage_ = Stage::kAfterSign;
        return;
      }
      // With no sign, the first character is judged as if a sign had come before it.
      [[fallthrough]];
    case Stage::kAfterSign:
      if (character == '$' || IsHexMark(character)) {
        stage_ = Stage::kHexPrefix;
      } else if (character == '0') {
        stage_ = Stage::kLeadingZero;
      } else if (const std::uint32_t digit = DecimalDigit(character); digit != kNotADigit) {
        TakeDecimalDigit(digit);
      } else {
        stage_ = Stage::kInvalid;
      }
      return;
    case Stage::kLeadingZero:
      if (IsHexMark(character)) {
        stage_ = Stage::kHexPrefix;
        return;
      }
      // Any digit after a leading 0 continues the decimal number, so "007" is 7.
      [[fallthrough]];
    case Stage::kDecimalDigits:
      if (const std::uint32_t digit = DecimalDigit(character); digit != kNotADigit) {
        TakeDecimalDigit(digit);
      } else {
        stage_ = Stage::kInvalid;
      }
      return;
    case Stage::kHexPrefix:
    case Stage::kHexDigits:
      if (const std::uint32_t digit = HexDigit(character); digit != kNotADigit) {
        TakeHexDigit(digit);
      } else {
        stage_ = Stage::kInvalid;
      }
      return;
    case Stage::kInvalid:
      return;
  }
}

std::optional<std::int32_t> NumberScanner::Value() const {
  switch (stage_) {
    case Stage::kLeadingZero:
      return 0;
    case Stage::kDecimalDigits:
      // "-2147483648" has magnitude 2147483648, allowed only when negative; "2147483648" gives
      // nothing.
      if (magnitude_ > (negative_ ? kLargestNegativeMagnitude : kLargestPositive)) {
        return std::nullopt;
      }
      break;
    case Stage::kHexDigits:
      // All 32 bits are taken as a signed value, so "$FFFFFFFF" is -1.
      break;
    default:
      return std::nullopt;
  }
  // Unsigned negation and the conversion wrap modulo 2^32, so a magnitude of 2147483648 negated
  // becomes the smallest int32.
  const std::uint32_t bits = negative_ ? 0U - magnitude_ : magnitude_;
  return static_cast<std::int32_t>(bits);
}

}  // namespace pair
