#include "datafiles/pending_io_error.h"

namespace pair {

// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables): per-thread by design.
thread_local std::int32_t PendingIoError = 0;

}  // namespace pair
