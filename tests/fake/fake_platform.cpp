/*
 * Implements the in-memory platform double used by the tests. Each call first appends a line to
 * `log`. The calls that can fail then ask ScriptedFailure whether their turn in the count of
 * failable calls matches a scripted Failure. Files live in `files` by name, and a handle maps
 * through `open_` to a name and a position, so reads and writes move a per-handle cursor over the
 * shared content. Refusals that are not scripted, such as a missing file, set the last error and
 * mark the log line "refused" rather than "failed". ExitProcess throws ProcessExit so that a test
 * regains control.
 */
#include "fake/fake_platform.h"

#include <algorithm>

namespace pair::testing {

namespace {

// What Windows answers for a call a device does not support.
constexpr std::uint32_t kErrorInvalidFunction = 1;

}  // namespace

void FakePlatform::StartUp() { log.emplace_back("StartUp"); }

const FakePlatform::Failure* FakePlatform::ScriptedFailure() {
  // The count goes up on every failable call, failed or not, so `call` in a Failure indexes them
  // from 0: with `failure` at call 2, the third such call fails.
  const std::size_t call = failableCalls++;
  // `failure` is checked before `laterFailure`, so if both name the same call only the first one's
  // code is used.
  for (const std::optional<Failure>* scripted : {&failure, &laterFailure}) {
    if (*scripted && (*scripted)->call == call) {
      lastError_ = (*scripted)->code;
      // Relies on the caller having just pushed its own log line, so `log` is not empty here.
      log.back() += " failed";
      return &**scripted;
    }
  }
  return nullptr;
}

// Refuse counts no call; it only sets the code, marks the line its caller logged, and gives the
// invalid handle.
Handle FakePlatform::Refuse(std::uint32_t code) {
  lastError_ = code;
  log.back() += " refused";
  return kInvalidHandle;
}

Handle FakePlatform::CreateFileForReading(const char* name) {
  log.push_back(std::string("CreateFileForReading ") + name);
  // The scripted failure is checked before the lookup, so it takes precedence over not-found,
  // access and sharing refusals.
  if (ScriptedFailure() != nullptr) {
    return kInvalidHandle;
  }
  const auto file = files.find(name);
  if (file == files.end()) {
    return Refuse(kErrorFileNotFound);
  }
  if (file->second.isDirectory) {
    return Refuse(kErrorAccessDenied);
  }
  if (file->second.heldByOther) {
    return Refuse(kErrorSharingViolation);
  }
  // Handles count up from 100 and are never handed out twice, so a closed handle cannot alias a
  // newer one.
  const Handle handle = nextHandle_++;
  open_[handle] = {name, 0};
  return handle;
}

Handle FakePlatform::CreateFileForWriting(const char* name) {
  log.push_back(std::string("CreateFileForWriting ") + name);
  if (ScriptedFailure() != nullptr) {
    return kInvalidHandle;
  }
  const auto file = files.find(name);
  // A missing name is not refused, since opening for writing creates it.
  if (file != files.end()) {
    if (file->second.isDirectory || file->second.readOnly) {
      return Refuse(kErrorAccessDenied);
    }
    if (file->second.heldByOther) {
      return Refuse(kErrorSharingViolation);
    }
  }
  // operator[] creates a new name with default flags and a disk type; an existing file keeps its
  // flags but loses its content, as truncation on open.
  FakeFile& created = files[name];
  created.content.clear();
  const Handle handle = nextHandle_++;
  open_[handle] = {name, 0};
  return handle;
}

FileType FakePlatform::GetFileType(Handle handle) {
  log.emplace_back("GetFileType");
  if (ScriptedFailure() != nullptr) {
    return FileType::kUnknown;
  }
  // `at` throws std::out_of_range for a handle that is not open or a name no longer in `files`.
  return files.at(open_.at(handle).name).type;
}

bool FakePlatform::ReadFile(Handle handle, std::uint8_t* buffer, std::uint32_t count,
                            std::uint32_t& bytesRead) {
  log.push_back("ReadFile " + std::to_string(count));
  if (ScriptedFailure() != nullptr) {
    return false;
  }
  OpenFile& file = open_.at(handle);
  const std::string& content = files.at(file.name).content;
  // The cycle advances only on reads that got past the scripted failure: with readSizes {3, 5},
  // successive reads bring at most 3, 5, 3, … bytes.
  const std::uint32_t chunk = readSizes.empty() ? readChunk : readSizes[reads_ % readSizes.size()];
  ++reads_;
  // With 10 bytes left, count 128 and chunk 4, this gives 4; at end of file it gives 0 and the
  // call still succeeds, which is how the end is signalled.
  const std::size_t size =
      std::min({static_cast<std::size_t>(count), static_cast<std::size_t>(chunk),
                content.size() - file.position});
  std::copy_n(content.begin() + static_cast<std::ptrdiff_t>(file.position), size, buffer);
  file.position += size;
  bytesRead = static_cast<std::uint32_t>(size);
  return true;
}

bool FakePlatform::WriteFile(Handle handle, const std::uint8_t* buffer, std::uint32_t count,
                             std::uint32_t& bytesWritten) {
  bytesWritten = 0;
  // Writes to standard output bypass ScriptedFailure and are not counted as failable calls; only
  // `standardOutputFailure` makes them fail.
  if (handle == kFakeStandardOutput) {
    log.push_back("WriteFile standard output " + std::to_string(count));
    if (standardOutputFailure) {
      lastError_ = *standardOutputFailure;
      log.back() += " failed";
      return false;
    }
    // With standardOutputChunk 5 and count 12, 5 bytes are appended and reported: a short write
    // that still succeeds.
    bytesWritten = std::min(count, standardOutputChunk);
    standardOutput.append(buffer, buffer + bytesWritten);
    return true;
  }
  if (handle == kInvalidHandle) {
    log.emplace_back("WriteFile to no handle");
    lastError_ = kErrorInvalidHandle;
    return false;
  }
  log.push_back("WriteFile " + std::to_string(count));
  // Looked up before writing, so a failing call still moves `failed->moved` bytes (capped by
  // count) before returning false, as a partial write.
  const Failure* failed = ScriptedFailure();
  OpenFile& file = open_.at(handle);
  std::string& content = files.at(file.name).content;
  const std::uint32_t size = std::min(failed != nullptr ? failed->moved : writeChunk, count);
  // Writing past the end grows the content; bytes already there are overwritten in place.
  if (content.size() < file.position + size) {
    content.resize(file.position + size);
  }
  std::copy_n(buffer, size, content.begin() + static_cast<std::ptrdiff_t>(file.position));
  file.position += size;
  bytesWritten = size;
  if (failed != nullptr) {
    return false;
  }
  // Applied only on success; a scripted failure reports the bytes that really moved.
  if (writeClaims) {
    bytesWritten = *writeClaims;
  }
  return true;
}

bool FakePlatform::SetFileLength(Handle handle, std::uint64_t length) {
  log.push_back("SetFileLength " + std::to_string(length));
  if (ScriptedFailure() != nullptr) {
    return false;
  }
  OpenFile& file = open_.at(handle);
  FakeFile& target = files.at(file.name);
  // After any scripted failure, a non-disk type refuses with invalid-function, as a device would.
  if (target.type != FileType::kDisk) {
    lastError_ = kErrorInvalidFunction;
    log.back() += " refused";
    return false;
  }
  target.content.resize(static_cast<std::size_t>(length));
  // The cursor moves to the new end, so a following write appends.
  file.position = static_cast<std::size_t>(length);
  return true;
}

bool FakePlatform::CloseHandle(Handle handle) {
  log.emplace_back("CloseHandle");
  // The handle is erased before the scripted failure is consulted, so even a failed close lowers
  // OpenHandles.
  open_.erase(handle);
  return ScriptedFailure() == nullptr;
}

std::uint32_t FakePlatform::GetLastError() { return lastError_; }

Handle FakePlatform::GetStdOutputHandle() {
  log.emplace_back("GetStdOutputHandle");
  // The fixed handle 1 is recognised by WriteFile before any lookup in `open_`.
  return standardOutputUsable ? kFakeStandardOutput : kInvalidHandle;
}

void FakePlatform::ExitProcess(std::uint32_t status) {
  log.push_back("ExitProcess " + std::to_string(status));
  // Throwing keeps the [[noreturn]] promise and unwinds to the catch in RunOverFake.
  throw ProcessExit{status};
}

}  // namespace pair::testing
