#include "platform/posix_error_code.h"

#include <array>
#include <cerrno>

#include "platform/platform.h"

namespace pair {

namespace {

struct ErrnoCode {
  int error;
  std::uint32_t code;
};

// The manual page's EXIT STATUS gives each errno's number too; PosixErrorCodeTest holds the
// two equal.
constexpr std::array<ErrnoCode, 23> kErrnoCodes = {{
    {ENOENT, kErrorFileNotFound},
    {ENOTDIR, 3},  // ERROR_PATH_NOT_FOUND
    {EMFILE, 4},   // ERROR_TOO_MANY_OPEN_FILES
    {ENFILE, 4},
    {EACCES, kErrorAccessDenied},
    {EPERM, kErrorAccessDenied},
    {EISDIR, kErrorAccessDenied},
    {EBADF, kErrorInvalidHandle},
    {ENOMEM, 8},  // ERROR_NOT_ENOUGH_MEMORY
    {EROFS, 19},  // ERROR_WRITE_PROTECT
    {ETXTBSY, kErrorSharingViolation},
    {EBUSY, 170},  // ERROR_BUSY
    {EEXIST, 80},  // ERROR_FILE_EXISTS
    {EINVAL, 87},  // ERROR_INVALID_PARAMETER
    {ENOSPC, kErrorDiskFull},
    {EDQUOT, kErrorDiskFull},
    {ENAMETOOLONG, 206},  // ERROR_FILENAME_EXCED_RANGE
    {EFBIG, 223},         // ERROR_FILE_TOO_LARGE
    {EPIPE, 232},         // ERROR_NO_DATA: the reading end of the pipe has gone
    {EINTR, 995},         // ERROR_OPERATION_ABORTED
    {ELOOP, 1921},        // ERROR_CANT_RESOLVE_FILENAME
    {EIO, 1117},          // ERROR_IO_DEVICE
    {ENXIO, 1117},
}};

// ERROR_GEN_FAILURE, for anything the table does not name.
constexpr std::uint32_t kOtherFailure = 31;

}  // namespace

std::uint32_t WindowsCodeForErrno(int error) {
  for (const ErrnoCode& entry : kErrnoCodes) {
    if (entry.error == error) {
      return entry.code;
    }
  }
  return kOtherFailure;
}

}  // namespace pair
