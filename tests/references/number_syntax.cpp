#include "references/number_syntax.h"

#include <string>

namespace pair::reference {

namespace {

constexpr WordValue kInvalid = {0, 106};

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// The value of a digit in base 10 or 16, or -1 for a character that is none.
int DigitValue(char c, int base) {
  const std::string_view digits = base == 10 ? "0123456789" : "0123456789abcdef";
  const char lower = c >= 'A' && c <= 'F' ? static_cast<char>(c - 'A' + 'a') : c;
  const std::size_t position = digits.find(lower);
  return position == std::string_view::npos ? -1 : static_cast<int>(position);
}

// The low 32 bits of `value` as a two's complement number.
std::int32_t Wrap32(std::int64_t value) {
  std::int64_t low = value & 0xFFFFFFFF;
  if (low >= 0x80000000) {
    low -= 0x100000000;
  }
  return static_cast<std::int32_t>(low);
}

WordValue ParseWord(const std::string& word) {
  std::string_view rest = word;
  bool negative = false;
  if (StartsWith(rest, "+") || StartsWith(rest, "-")) {
    negative = rest[0] == '-';
    rest.remove_prefix(1);
  }
  int base = 10;
  for (const std::string_view prefix : {"0x", "0X", "$", "x", "X"}) {
    if (StartsWith(rest, prefix)) {
      base = 16;
      rest.remove_prefix(prefix.size());
      break;
    }
  }
  if (rest.empty()) {
    return kInvalid;
  }
  for (const char c : rest) {
    if (DigitValue(c, base) < 0) {
      return kInvalid;
    }
  }
  // Leading zeros never change the value; without them the digit count bounds the magnitude,
  // so the 64-bit sum below cannot overflow.
  const std::size_t firstNonZero = rest.find_first_not_of('0');
  rest = firstNonZero == std::string_view::npos ? std::string_view() : rest.substr(firstNonZero);
  if (rest.size() > (base == 10 ? 10U : 8U)) {
    return kInvalid;
  }
  std::int64_t magnitude = 0;
  for (const char c : rest) {
    magnitude = magnitude * base + DigitValue(c, base);
  }
  if (base == 16) {
    // All 32 bits count, the top one as the sign; "-" then negates modulo 2^32.
    const std::int64_t value = Wrap32(magnitude);
    return {Wrap32(negative ? -value : value), 0};
  }
  if (magnitude > (negative ? 2147483648LL : 2147483647LL)) {
    return kInvalid;
  }
  return {static_cast<std::int32_t>(negative ? -magnitude : magnitude), 0};
}

}  // namespace

WordValue ReadInteger(std::string_view content) {
  // Byte 26 ends the file where it stands.
  content = content.substr(0, content.find('\x1a'));
  std::size_t start = 0;
  while (start < content.size() && IsBlank(content[start])) {
    ++start;
  }
  if (start == content.size()) {
    return {0, 0};
  }
  std::size_t end = start;
  while (end < content.size() && !IsBlank(content[end])) {
    ++end;
  }
  return ParseWord(std::string(content.substr(start, end - start)));
}

}  // namespace pair::reference
