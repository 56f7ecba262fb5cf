#pragma once

#include <cstdint>

namespace pair {

// The result code of the last failed file operation, 0 while none has failed. Operations only
// ever overwrite it on failure; nothing sets it back to 0. The program runs on one thread, so
// this one code is that thread's: thread-local storage would cost an allocation and a lock on
// a toolchain that emulates it, and tell nothing more.
extern std::int32_t PendingIoError;  // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)

}  // namespace pair
