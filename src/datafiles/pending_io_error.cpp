/*
 * Defines the one pending file-operation error code, starting at 0.
 */
#include "datafiles/pending_io_error.h"

namespace pair {

std::int32_t PendingIoError = 0;  // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)

}  // namespace pair
