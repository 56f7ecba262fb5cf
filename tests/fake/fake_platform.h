#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace pair::testing {

// What ExitProcess of the fake throws, so that a test gets control back with the status.
struct ProcessExit {
  std::uint32_t status;
};

// One file of the fake's file system.
struct FakeFile {
  std::string content;
  bool isDirectory = false;
  bool readOnly = false;
  // Another process holds it open for writing and shares only reading.
  bool heldByOther = false;
  // What GetFileType answers for it.
  FileType type = FileType::kDisk;
};

// A scripted, in-memory stand-in for the kernel: files in a map, every call logged, and any
// one of the calls that can fail made to fail with any code.
class FakePlatform final : public Platform {
 public:
  // The calls that can fail, counted in the order they are made, from 0.
  struct Failure {
    std::size_t call;
    std::uint32_t code;
    // For a write to a data file: the bytes that go out before it fails.
    std::uint32_t moved = 0;
  };

  std::map<std::string, FakeFile> files;
  std::vector<std::string> log;
  std::string standardOutput;
  bool standardOutputUsable = true;
  // When set, every write to standard output fails with this code.
  std::optional<std::uint32_t> standardOutputFailure;
  // At most this many bytes go out per WriteFile call to standard output.
  std::uint32_t standardOutputChunk = UINT32_MAX;
  std::optional<Failure> failure;
  // A second scripted failure, for a call made after the first one failed.
  std::optional<Failure> laterFailure;
  // At most this many bytes arrive per ReadFile call, on top of the count asked for.
  std::uint32_t readChunk = UINT32_MAX;
  // When not empty, the k-th ReadFile call brings at most readSizes[k % size] bytes instead.
  std::vector<std::uint32_t> readSizes;
  // At most this many bytes go out per WriteFile call to a data file.
  std::uint32_t writeChunk = UINT32_MAX;
  // What WriteFile says went out, on success, when it is more than was asked for.
  std::optional<std::uint32_t> writeClaims;
  // How many of the calls that can fail have been made.
  std::size_t failableCalls = 0;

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

  // How many handles are open now.
  [[nodiscard]] std::size_t OpenHandles() const { return open_.size(); }

 private:
  struct OpenFile {
    std::string name;
    std::size_t position = 0;
  };

  // Counts a call that can fail and gives the scripted failure that it meets, if any.
  const Failure* ScriptedFailure();
  Handle Refuse(std::uint32_t code);

  std::map<Handle, OpenFile> open_;
  std::size_t reads_ = 0;
  Handle nextHandle_ = 100;
  std::uint32_t lastError_ = 0;
};

inline constexpr Handle kFakeStandardOutput = 1;

}  // namespace pair::testing
