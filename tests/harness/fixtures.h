#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>

#include "harness/child_process.h"

namespace pair::testing {

// How another process holds a file: an open-file-description lock, as another run of the
// program takes; a record lock, as fcntl(F_SETLK) and lockf(3) take; a whole-file flock(2), as
// flock(1) takes; or the file only open, as a reader such as tail -f has it.
enum class LockKind { kOpenFileDescription, kRecord, kWholeFile, kOpenOnly };

// Holds a lock of `type` (F_RDLCK or F_WRLCK, shared or exclusive) on a file: on its first
// `length` bytes, or on the whole file for 0, as lockf(fd, F_LOCK, length) takes them.
class HeldLock {
 public:
  // `flags` are added to the open, such as O_NONBLOCK for a FIFO that has no writer.
  HeldLock(const std::filesystem::path& path, short type, int flags = 0,
           LockKind kind = LockKind::kOpenFileDescription, off_t length = 0);
  HeldLock(const HeldLock&) = delete;
  HeldLock& operator=(const HeldLock&) = delete;
  HeldLock(HeldLock&&) = delete;
  HeldLock& operator=(HeldLock&&) = delete;
  ~HeldLock();

  // What can be read through the held descriptor now, without waiting.
  [[nodiscard]] std::string ReadAvailable() const;

 private:
  int descriptor_ = -1;
};

// A Windows process, hold_file.exe (PAIR_HOLD_FILE) under the runner, holding a file open for
// writing with the share mode the program itself uses; killed when the test is done with it.
class HeldByWindowsProcess {
 public:
  HeldByWindowsProcess(const std::filesystem::path& directory, const char* name);
  HeldByWindowsProcess(const HeldByWindowsProcess&) = delete;
  HeldByWindowsProcess& operator=(const HeldByWindowsProcess&) = delete;
  HeldByWindowsProcess(HeldByWindowsProcess&&) = delete;
  HeldByWindowsProcess& operator=(HeldByWindowsProcess&&) = delete;
  ~HeldByWindowsProcess();

  [[nodiscard]] bool holding() const { return holding_; }

 private:
  Started holder_;
  bool holding_ = false;
};

// Leaves a Unix socket bound at `path`; the socket file stays after its descriptor is closed.
void BindUnixSocket(const std::filesystem::path& path);

}  // namespace pair::testing
