#pragma once

#include <cstdint>

namespace pair {

// The result code of the last failed file operation, 0 while none has failed. Operations only
// ever overwrite it on failure; nothing sets it back to 0. The program runs on one thread, so
// this one code is that thread's: thread-local storage would cost an allocation and a lock on
// a toolchain that emulates it, and tell nothing more.
extern std::int32_t PendingIoError;  // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)

// The codes the record sets itself; every other code is the system's. 102 to 105 from an
// operation on a record in the wrong state, which the driver's sequence never makes; an output
// file of no known type shares 105 with writing a record not open for writing.
inline constexpr std::int32_t kIoRecordNotBound = 102;     // opening a record never bound
inline constexpr std::int32_t kIoRecordNotOpen = 103;      // closing a record that is not open
inline constexpr std::int32_t kIoNotOpenForReading = 104;  // reading it
inline constexpr std::int32_t kIoNotOpenForWriting = 105;  // writing it
inline constexpr std::int32_t kIoFileOfUnknownType = 105;  // "pair.out" opened as no known type
inline constexpr std::int32_t kIoInvalidNumber = 106;      // the word is no valid number

// The number a pending code is reported and exits with: its low 8 bits, except that a code
// such as 256 must not end a failed run with the status of success, and gives 255.
constexpr std::uint32_t ReportedNumber(std::uint32_t code) {
  constexpr std::uint32_t kNumberBits = 0xFF;
  constexpr std::uint32_t kInsteadOfSuccess = 255;
  const std::uint32_t number = code & kNumberBits;
  return number == 0 ? kInsteadOfSuccess : number;
}

}  // namespace pair
