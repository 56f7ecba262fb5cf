#pragma once

#include <sys/types.h>

#include <cstdint>

#include "platform/platform.h"

namespace pair {

// The kernel calls on POSIX systems. The Windows share mode that lets others only read is
// stood in for by open-file-description locks on regular files: shared for reading,
// exclusive for writing.
// NOLINTNEXTLINE(cppcoreguidelines-virtual-class-destructor): final, never deleted by base.
class PosixPlatform final : public Platform {
 public:
  constexpr PosixPlatform() noexcept = default;

  void StartUp() override;
  Handle CreateFileForReading(const char* name) override;
  Handle CreateFileForWriting(const char* name) override;
  FileType GetFileType(Handle handle) override;
  bool ReadFile(Handle handle, std::uint8_t* buffer, std::uint32_t count,
                std::uint32_t& bytesRead) override;
  bool WriteFile(Handle handle, const std::uint8_t* buffer, std::uint32_t count,
                 std::uint32_t& bytesWritten) override;
  bool SetFileLength(Handle handle, std::uint64_t length) override;
  bool CloseHandle(Handle handle) override;
  std::uint32_t GetLastError() override;
  Handle GetStdOutputHandle() override;
  [[noreturn]] void ExitProcess(std::uint32_t status) override;

 private:
  // Keeps the Windows code for errno `error` for GetLastError.
  void Fail(int error);
  // open(2) of a data file, on a descriptor above the standard ones; -1 with the code set.
  int Open(const char* name, int flags);
  // Closes a descriptor opened in vain and fails with the error that made it so.
  void Abandon(int descriptor, int error);
  bool Lock(int descriptor, short type);

  std::uint32_t lastError_ = 0;
  // The descriptor last opened for writing, while it is open, and its file's mode.
  int openedForWriting_ = -1;
  mode_t openedMode_ = 0;
};

}  // namespace pair
