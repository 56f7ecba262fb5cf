#include "datafiles/write_whole.h"

namespace pair {

std::uint32_t WriteWhole(Platform& platform, Handle handle, const std::uint8_t* bytes,
                         std::uint32_t count, std::uint64_t& moved) {
  while (count != 0) {
    std::uint32_t written = 0;
    const bool succeeded = platform.WriteFile(handle, bytes, count, written);
    // An answer of more than was asked for says nothing sure: as much as was asked for may have
    // gone out, and the write counts as one that moved nothing.
    if (written > count) {
      moved += count;
      return kErrorDiskFull;
    }
    moved += written;
    if (!succeeded) {
      return platform.GetLastError();
    }
    if (written == 0) {
      return kErrorDiskFull;
    }
    bytes += written;
    count -= written;
  }
  return 0;
}

}  // namespace pair
