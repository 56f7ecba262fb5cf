#include "platform/platform_posix.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "platform/coverage_counts.h"
#include "platform/posix_error_code.h"

namespace pair {

namespace {

constexpr int kStandardOutput = 1;
constexpr int kLastStandardDescriptor = 2;
constexpr mode_t kNewFileMode = 0666;
// The status of a run that cannot start as it must: no number of a file operation, no report.
constexpr int kStartUpFailed = 255;

int Descriptor(Handle handle) { return static_cast<int>(handle); }

// Closes a descriptor the caller is giving up on; its own failure changes nothing there.
void Discard(int descriptor) { static_cast<void>(::close(descriptor)); }

// close(2) as the kernel answers it: musl's close() reports EINTR as success, and the program
// counts it as a failure, whichever C library it is built on.
bool Close(int descriptor) { return ::syscall(SYS_close, descriptor) == 0; }

// _exit, which runs no exit handler: the program has no buffer of its own to flush. The
// coverage build writes its counts first, after the program's last call of its own.
[[noreturn]] void Exit(int status) {
  WriteCoverageCounts();
  ::_exit(status);
}

}  // namespace

void PosixPlatform::StartUp() {
  // A write to a broken pipe or past the file-size limit must fail with a code, not kill.
  struct sigaction ignore = {};
  ignore.sa_handler = SIG_IGN;
  if (::sigemptyset(&ignore.sa_mask) != 0 || ::sigaction(SIGPIPE, &ignore, nullptr) != 0 ||
      ::sigaction(SIGXFSZ, &ignore, nullptr) != 0) {
    Exit(kStartUpFailed);
  }
}

void PosixPlatform::Fail(int error) { lastError_ = WindowsCodeForErrno(error); }

void PosixPlatform::Abandon(int descriptor, int error) {
  Discard(descriptor);
  Fail(error);
}

bool PosixPlatform::Lock(int descriptor, short type) {
  struct flock lock = {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  lock.l_len = 0;
  if (::fcntl(descriptor, F_OFD_SETLK, &lock) == 0) {
    return true;
  }
  const int error = errno;
  if (error == EAGAIN || error == EACCES) {
    lastError_ = kErrorSharingViolation;
    return false;
  }
  // A file system without locks, or a kernel or sandbox without the call: go on without them.
  if (error == ENOLCK || error == EINVAL || error == EOPNOTSUPP || error == ENOSYS) {
    return true;
  }
  lastError_ = WindowsCodeForErrno(error);
  return false;
}

int PosixPlatform::Open(const char* name, int flags) {
  // No O_CLOEXEC: the program never starts another one.
  const int descriptor = ::open(name, flags | O_NOCTTY, kNewFileMode);
  if (descriptor == -1) {
    Fail(errno);
    return -1;
  }
  if (descriptor > kLastStandardDescriptor) {
    return descriptor;
  }
  // It took a closed standard descriptor: it moves above them and the low one is closed again,
  // so that nothing written to the standard output can reach a data file.
  const int moved = ::fcntl(descriptor, F_DUPFD, kLastStandardDescriptor + 1);
  if (moved == -1) {
    Abandon(descriptor, errno);
    return -1;
  }
  if (!Close(descriptor)) {
    Abandon(moved, errno);
    return -1;
  }
  return moved;
}

Handle PosixPlatform::CreateFileForReading(const char* name) {
  const int descriptor = Open(name, O_RDONLY);
  if (descriptor == -1) {
    return kInvalidHandle;
  }
  struct stat status = {};
  if (::fstat(descriptor, &status) != 0) {
    Abandon(descriptor, errno);
    return kInvalidHandle;
  }
  if (S_ISDIR(status.st_mode)) {
    Abandon(descriptor, EISDIR);
    return kInvalidHandle;
  }
  // Share modes are a property of files: a device or a FIFO is never locked.
  if (S_ISREG(status.st_mode) && !Lock(descriptor, F_RDLCK)) {
    Discard(descriptor);
    return kInvalidHandle;
  }
  return descriptor;
}

Handle PosixPlatform::CreateFileForWriting(const char* name) {
  // Created without truncating: a file that another run holds stays as it is until the
  // exclusive lock is ours.
  const int descriptor = Open(name, O_WRONLY | O_CREAT);
  if (descriptor == -1) {
    return kInvalidHandle;
  }
  struct stat status = {};
  if (::fstat(descriptor, &status) != 0) {
    Abandon(descriptor, errno);
    return kInvalidHandle;
  }
  // A device or a pipe is neither locked nor truncated, as O_TRUNC would leave it untouched.
  if (S_ISREG(status.st_mode)) {
    if (!Lock(descriptor, F_WRLCK)) {
      Discard(descriptor);
      return kInvalidHandle;
    }
    if (::ftruncate(descriptor, 0) != 0) {
      Abandon(descriptor, errno);
      return kInvalidHandle;
    }
  }
  // GetFileType follows at once and answers from this status.
  openedForWriting_ = descriptor;
  openedMode_ = status.st_mode;
  return descriptor;
}

FileType PosixPlatform::GetFileType(Handle handle) {
  mode_t mode = openedMode_;
  if (Descriptor(handle) != openedForWriting_) {
    struct stat status = {};
    if (::fstat(Descriptor(handle), &status) != 0) {
      Fail(errno);
      return FileType::kUnknown;
    }
    mode = status.st_mode;
  }
  if (S_ISCHR(mode)) {
    return FileType::kChar;
  }
  if (S_ISFIFO(mode) || S_ISSOCK(mode)) {
    return FileType::kPipe;
  }
  return FileType::kDisk;
}

bool PosixPlatform::ReadFile(Handle handle, std::uint8_t* buffer, std::uint32_t count,
                             std::uint32_t& bytesRead) {
  while (true) {
    const ssize_t result = ::read(Descriptor(handle), buffer, count);
    if (result >= 0) {
      bytesRead = static_cast<std::uint32_t>(result);
      return true;
    }
    if (errno != EINTR) {
      bytesRead = 0;
      Fail(errno);
      return false;
    }
  }
}

bool PosixPlatform::WriteFile(Handle handle, const std::uint8_t* buffer, std::uint32_t count,
                              std::uint32_t& bytesWritten) {
  while (true) {
    const ssize_t result = ::write(Descriptor(handle), buffer, count);
    if (result >= 0) {
      bytesWritten = static_cast<std::uint32_t>(result);
      return true;
    }
    if (errno != EINTR) {
      bytesWritten = 0;
      Fail(errno);
      return false;
    }
  }
}

bool PosixPlatform::SetFileLength(Handle handle, std::uint64_t length) {
  const auto offset = static_cast<off_t>(length);
  if (::ftruncate(Descriptor(handle), offset) != 0 ||
      ::lseek(Descriptor(handle), offset, SEEK_SET) == -1) {
    Fail(errno);
    return false;
  }
  return true;
}

bool PosixPlatform::CloseHandle(Handle handle) {
  if (Descriptor(handle) == openedForWriting_) {
    openedForWriting_ = -1;
  }
  // Not retried on EINTR: the descriptor is gone either way, and whether the data reached the
  // file is unknown, so it counts as a failure.
  if (!Close(Descriptor(handle))) {
    Fail(errno);
    return false;
  }
  return true;
}

std::uint32_t PosixPlatform::GetLastError() { return lastError_; }

// Always descriptor 1, which no data file ever takes: when it is closed, the report's write
// fails and is ignored.
Handle PosixPlatform::GetStdOutputHandle() { return kStandardOutput; }

void PosixPlatform::ExitProcess(std::uint32_t status) { Exit(static_cast<int>(status)); }

Platform& SystemPlatform() {
  // Set up before the run, with nothing allocated.
  static constinit PosixPlatform platform;
  return platform;
}

}  // namespace pair
