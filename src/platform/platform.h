#pragma once

#include <cstdint>

namespace pair {

// A kernel object handle, wide enough for a Windows HANDLE and a POSIX descriptor.
using Handle = std::intptr_t;

// The failed-open answer, the same value as the Windows INVALID_HANDLE_VALUE.
inline constexpr Handle kInvalidHandle = -1;

// Answers of GetFileType, with the values of Windows' FILE_TYPE_UNKNOWN, _DISK, _CHAR and _PIPE,
// which the Windows layer passes on as they come.
enum class FileType : std::uint32_t { kUnknown = 0, kDisk = 1, kChar = 2, kPipe = 3 };

// Windows error codes the program itself relies on.
inline constexpr std::uint32_t kErrorFileNotFound = 2;
inline constexpr std::uint32_t kErrorAccessDenied = 5;
inline constexpr std::uint32_t kErrorInvalidHandle = 6;
inline constexpr std::uint32_t kErrorSharingViolation = 32;
inline constexpr std::uint32_t kErrorBrokenPipe = 109;
inline constexpr std::uint32_t kErrorDiskFull = 112;

// The kernel calls the program makes, with the meaning of the Windows calls they stand for.
// Every call that fails leaves its Windows error code for GetLastError, which must be asked
// right after the failed call. The record and the driver reach the system only through this.
class Platform {
 public:
  Platform() = default;
  Platform(const Platform&) = delete;
  Platform& operator=(const Platform&) = delete;
  Platform(Platform&&) = delete;
  Platform& operator=(Platform&&) = delete;

  // Runs once before anything else. It must leave the process so that a failing write
  // yields an error code instead of a signal.
  virtual void StartUp() = 0;

  // CreateFileA(name, GENERIC_READ, FILE_SHARE_READ, no security, OPEN_EXISTING,
  // FILE_ATTRIBUTE_NORMAL, no template): an existing file, opened for reading while others
  // may only read it too. A directory is refused with access denied. Share modes bind files
  // on disk only: a device or a pipe is shared by whoever opens it. Neither open ever gives
  // the standard output's handle, even when the process started without one.
  virtual Handle CreateFileForReading(const char* name) = 0;

  // CreateFileA(name, GENERIC_WRITE, FILE_SHARE_READ, no security, CREATE_ALWAYS,
  // FILE_ATTRIBUTE_NORMAL, no template): created, or truncated to length 0, only once no
  // other process holds it in a conflicting way; a file that cannot be opened stays unchanged.
  virtual Handle CreateFileForWriting(const char* name) = 0;

  // GetFileType on a handle just opened for writing: kDisk for a file on disk, kChar for a
  // character device, kPipe for a pipe or socket, and kUnknown for a handle of no known type.
  virtual FileType GetFileType(Handle handle) = 0;

  // ReadFile of up to `count` bytes into `buffer`; on success `bytesRead` holds how many
  // arrived, 0 at the end of the file. A failed read brings nothing: `bytesRead` is then 0.
  virtual bool ReadFile(Handle handle, std::uint8_t* buffer, std::uint32_t count,
                        std::uint32_t& bytesRead) = 0;

  // One WriteFile of up to `count` bytes from `buffer` at the file's position; `bytesWritten`
  // holds how many went out, which may be fewer than asked, and on failure those that went
  // out before it failed (0 when none did).
  virtual bool WriteFile(Handle handle, const std::uint8_t* buffer, std::uint32_t count,
                         std::uint32_t& bytesWritten) = 0;

  // SetFilePointerEx to `length` from the start, then SetEndOfFile: a file on disk cut back
  // to `length` bytes, with the position at its new end.
  virtual bool SetFileLength(Handle handle, std::uint64_t length) = 0;

  // CloseHandle.
  virtual bool CloseHandle(Handle handle) = 0;

  // GetLastError: the Windows code of the most recent failed call, passed on whole; never 0,
  // since 0 would say that nothing failed.
  virtual std::uint32_t GetLastError() = 0;

  // GetStdHandle(STD_OUTPUT_HANDLE); kInvalidHandle when the process has no usable one.
  virtual Handle GetStdOutputHandle() = 0;

  // ExitProcess.
  [[noreturn]] virtual void ExitProcess(std::uint32_t status) = 0;

 protected:
  ~Platform() = default;
};

// The platform of the system the program is built for: the build links the one implementation
// that defines it. It lives for the whole run and is set up before it starts.
Platform& SystemPlatform();

}  // namespace pair
