#pragma once

#include <cstdint>
#include <optional>

namespace pair {

// Converts one word of "pair.in", fed a character at a time, in constant memory: an optional
// "+" or "-", then decimal digits, or one of the prefixes "$", "x", "X", "0x", "0X" and
// hexadecimal digits. Leading zeros cost nothing, whatever the length of the word.
class NumberScanner {
 public:
  // Takes the next character of the word; every character of a word is above 32.
  void Take(std::uint8_t character);

  // The value of the characters taken so far, or nothing when they are not a valid number.
  [[nodiscard]] std::optional<std::int32_t> Value() const;

 private:
  enum class Stage : std::uint8_t {
    kStart,        // nothing taken
    kAfterSign,    // "+" or "-"
    kLeadingZero,  // a first "0": the start of "0x", or a decimal digit
    kHexPrefix,    // a prefix, no digit yet
    kHexDigits,
    kDecimalDigits,
    kInvalid,
  };

  void TakeDecimalDigit(std::uint32_t digit);
  void TakeHexDigit(std::uint32_t digit);

  Stage stage_ = Stage::kStart;
  bool negative_ = false;
  std::uint32_t magnitude_ = 0;
};

}  // namespace pair
