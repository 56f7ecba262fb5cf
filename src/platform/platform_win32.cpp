#include "platform/platform_win32.h"

// libstdc++ already defines NOMINMAX on MinGW, and a build may pass either on the command line.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstdint>

namespace pair {

namespace {

HANDLE ToNative(Handle handle) { return reinterpret_cast<HANDLE>(handle); }

Handle FromNative(HANDLE handle) { return reinterpret_cast<Handle>(handle); }

}  // namespace

// Windows raises no signal for a broken pipe and never hands a freshly opened file the
// standard output's handle, so there is nothing to set up.
void WindowsPlatform::StartUp() {}

Handle WindowsPlatform::CreateFileForReading(const char* name) {
  const HANDLE handle = ::CreateFileA(name, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    lastError_ = ::GetLastError();
    return kInvalidHandle;
  }
  return FromNative(handle);
}

Handle WindowsPlatform::CreateFileForWriting(const char* name) {
  const HANDLE handle = ::CreateFileA(name, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    lastError_ = ::GetLastError();
    return kInvalidHandle;
  }
  return FromNative(handle);
}

std::uint32_t WindowsPlatform::GetFileType(Handle handle) {
  const DWORD type = ::GetFileType(ToNative(handle));
  // FILE_TYPE_UNKNOWN is also the answer of a failed call, told apart only by the code.
  if (type == FILE_TYPE_UNKNOWN) {
    lastError_ = ::GetLastError();
  }
  return type;
}

bool WindowsPlatform::ReadFile(Handle handle, std::uint8_t* buffer, std::uint32_t count,
                               std::uint32_t& bytesRead) {
  DWORD read = 0;
  if (::ReadFile(ToNative(handle), buffer, count, &read, nullptr) == FALSE) {
    lastError_ = ::GetLastError();
    bytesRead = 0;
    return false;
  }
  bytesRead = read;
  return true;
}

bool WindowsPlatform::WriteFile(Handle handle, const std::uint8_t* buffer, std::uint32_t count,
                                std::uint32_t& bytesWritten) {
  DWORD written = 0;
  if (::WriteFile(ToNative(handle), buffer, count, &written, nullptr) == FALSE) {
    lastError_ = ::GetLastError();
    bytesWritten = 0;
    return false;
  }
  bytesWritten = written;
  return true;
}

bool WindowsPlatform::SetFileLength(Handle handle, std::uint64_t length) {
  LARGE_INTEGER position{};
  position.QuadPart = static_cast<LONGLONG>(length);
  if (::SetFilePointerEx(ToNative(handle), position, nullptr, FILE_BEGIN) == FALSE ||
      ::SetEndOfFile(ToNative(handle)) == FALSE) {
    lastError_ = ::GetLastError();
    return false;
  }
  return true;
}

bool WindowsPlatform::CloseHandle(Handle handle) {
  if (::CloseHandle(ToNative(handle)) == FALSE) {
    lastError_ = ::GetLastError();
    return false;
  }
  return true;
}

std::uint32_t WindowsPlatform::GetLastError() { return lastError_; }

Handle WindowsPlatform::GetStdOutputHandle() {
  const HANDLE handle = ::GetStdHandle(STD_OUTPUT_HANDLE);
  if (handle == INVALID_HANDLE_VALUE) {
    lastError_ = ::GetLastError();
    return kInvalidHandle;
  }
  // A process started without a standard output gets NULL, which is no failure of the call
  // and so leaves no code behind.
  if (handle == nullptr) {
    return kInvalidHandle;
  }
  return FromNative(handle);
}

void WindowsPlatform::ExitProcess(std::uint32_t status) { ::ExitProcess(status); }

Platform& SystemPlatform() {
  // Set up before the run, with nothing allocated.
  static constinit WindowsPlatform platform;
  return platform;
}

}  // namespace pair
