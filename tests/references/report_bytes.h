#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>

namespace pair::reference {

// The number a Windows code is reported as, worked out apart from the program: its low 8 bits,
// and 255 when those are 0, so that no failure ends with the status of success.
inline std::uint32_t NumberOfCode(std::uint32_t code) {
  const std::uint32_t number = code % 256;
  return number == 0 ? 255 : number;
}

// The 32 bytes of the report of `number` at `location`, written out independently of the
// program: 29 characters, a zero byte, CR, LF.
inline std::string ReportBytes(std::uint32_t number, std::uint32_t location) {
  std::array<char, 32> text{};
  std::snprintf(text.data(), text.size(), "Runtime error %3u at %08X", number, location);
  return std::string(text.data(), 29) + std::string("\0\r\n", 3);
}

}  // namespace pair::reference
