#include "platform/platform_win32.h"

#include <cstdint>

#include "platform/coverage_counts.h"
#include "platform/windows_calls.h"

namespace pair {

namespace {

// NOLINTNEXTLINE(performance-no-int-to-ptr): a Handle holds a HANDLE's value (platform.h).
HANDLE ToNative(Handle handle) { return reinterpret_cast<HANDLE>(handle); }

Handle FromNative(HANDLE handle) { return reinterpret_cast<Handle>(handle); }

// What a failure that leaves no code stands for, as "anything else" does on POSIX: a code of 0
// would tell the record that nothing failed.
constexpr DWORD kGeneralFailure = ERROR_GEN_FAILURE;

}  // namespace

void WindowsPlatform::KeepLastError() {
  const DWORD code = windows::GetLastError();
  lastError_ = code != 0 ? code : kGeneralFailure;
}

// Windows raises no signal for a broken pipe and never hands a freshly opened file the
// standard output's handle, so there is nothing to set up.
void WindowsPlatform::StartUp() {}

Handle WindowsPlatform::CreateFileForReading(const char* name) {
  HANDLE handle = windows::CreateFileA(name, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                       FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    KeepLastError();
    return kInvalidHandle;
  }
  return FromNative(handle);
}

Handle WindowsPlatform::CreateFileForWriting(const char* name) {
  HANDLE handle = windows::CreateFileA(name, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                                       FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    KeepLastError();
    return kInvalidHandle;
  }
  return FromNative(handle);
}

// The interface's FileType holds the system's answers as they are.
static_assert(static_cast<DWORD>(FileType::kUnknown) == FILE_TYPE_UNKNOWN);
static_assert(static_cast<DWORD>(FileType::kDisk) == FILE_TYPE_DISK);
static_assert(static_cast<DWORD>(FileType::kChar) == FILE_TYPE_CHAR);
static_assert(static_cast<DWORD>(FileType::kPipe) == FILE_TYPE_PIPE);

FileType WindowsPlatform::GetFileType(Handle handle) {
  const DWORD type = windows::GetFileType(ToNative(handle));
  // FILE_TYPE_UNKNOWN is also the answer of a failed call, told apart only by the code.
  if (type == FILE_TYPE_UNKNOWN) {
    KeepLastError();
  }
  return static_cast<FileType>(type);
}

bool WindowsPlatform::ReadFile(Handle handle, std::uint8_t* buffer, std::uint32_t count,
                               std::uint32_t& bytesRead) {
  DWORD read = 0;
  if (windows::ReadFile(ToNative(handle), buffer, count, &read, nullptr) == FALSE) {
    KeepLastError();
    // A failed read brings nothing, whatever the system says arrived.
    bytesRead = 0;
    return false;
  }
  bytesRead = read;
  return true;
}

bool WindowsPlatform::WriteFile(Handle handle, const std::uint8_t* buffer, std::uint32_t count,
                                std::uint32_t& bytesWritten) {
  DWORD written = 0;
  const BOOL done = windows::WriteFile(ToNative(handle), buffer, count, &written, nullptr);
  // After a failure too, those that went out: the record cuts a file on disk back by them.
  bytesWritten = written;
  if (done == FALSE) {
    KeepLastError();
    return false;
  }
  return true;
}

bool WindowsPlatform::SetFileLength(Handle handle, std::uint64_t length) {
  LARGE_INTEGER position{};
  position.QuadPart = static_cast<LONGLONG>(length);
  if (windows::SetFilePointerEx(ToNative(handle), position, nullptr, FILE_BEGIN) == FALSE ||
      windows::SetEndOfFile(ToNative(handle)) == FALSE) {
    KeepLastError();
    return false;
  }
  return true;
}

bool WindowsPlatform::CloseHandle(Handle handle) {
  if (windows::CloseHandle(ToNative(handle)) == FALSE) {
    KeepLastError();
    return false;
  }
  return true;
}

std::uint32_t WindowsPlatform::GetLastError() { return lastError_; }

Handle WindowsPlatform::GetStdOutputHandle() {
  HANDLE handle = windows::GetStdHandle(STD_OUTPUT_HANDLE);
  if (handle == INVALID_HANDLE_VALUE) {
    KeepLastError();
    return kInvalidHandle;
  }
  // A process started without a standard output gets NULL, which is no failure of the call
  // and so leaves no code behind.
  if (handle == nullptr) {
    return kInvalidHandle;
  }
  return FromNative(handle);
}

void WindowsPlatform::ExitProcess(std::uint32_t status) {
  WriteCoverageCounts();
  windows::ExitProcess(status);
}

Platform& SystemPlatform() {
  // Set up before the run, with nothing allocated.
  static constinit WindowsPlatform platform;
  return platform;
}

}  // namespace pair
