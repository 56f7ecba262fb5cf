#pragma once

#include <cstdint>

#include "platform/platform.h"

namespace pair {

// The Platform of a Windows build: each call is the Windows call of the same name.
// NOLINTNEXTLINE(cppcoreguidelines-virtual-class-destructor): final, never deleted by base.
class WindowsPlatform final : public Platform {
 public:
  constexpr WindowsPlatform() = default;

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
  // Takes the thread's code right after a failed call, before anything else can overwrite it.
  void KeepLastError();

  std::uint32_t lastError_ = 0;
};

}  // namespace pair
