#pragma once

#include <cstdint>

namespace pair {

// The result code of the last failed file operation of this thread, 0 while none has failed.
// Operations only ever overwrite it on failure; nothing sets it back to 0.
extern thread_local std::int32_t PendingIoError;  // NOLINT: per-thread state by design

}  // namespace pair
