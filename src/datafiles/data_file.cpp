#include "datafiles/data_file.h"

#include "datafiles/pending_io_error.h"
#include "datafiles/write_whole.h"

namespace pair {

void DataFile::BindFile(const char* name) {
  std::size_t length = 0;
  while (length + 1 < kNameSize && name[length] != '\0') {
    name_[length] = name[length];
    ++length;
  }
  name_[length] = '\0';
  state_ = State::kClosed;
  handle_ = kInvalidHandle;
  EmptyBuffer();
}

void DataFile::EmptyBuffer() {
  bufferCount_ = 0;
  readPosition_ = 0;
  endOfFile_ = false;
  writeOutAtLineEnd_ = false;
  onDisk_ = false;
  lengthWritten_ = 0;
}

bool DataFile::BeginOpen(State state) {
  if (state_ == State::kNotBound) {
    PendingIoError = kIoRecordNotBound;
    return false;
  }
  // A failure of this close stays pending; the open goes ahead.
  if (state_ != State::kClosed) {
    CloseFile();
  }
  state_ = state;
  EmptyBuffer();
  return true;
}

bool DataFile::TakeHandle(Handle handle) {
  handle_ = handle;
  if (handle_ == kInvalidHandle) {
    state_ = State::kClosed;
    PendingIoError = static_cast<std::int32_t>(platform_.GetLastError());
    return false;
  }
  return true;
}

bool DataFile::WriteOut() {
  const auto count = static_cast<std::uint32_t>(bufferCount_);
  bufferCount_ = 0;
  const std::uint64_t lengthBefore = lengthWritten_;
  const std::uint32_t code = WriteWhole(platform_, handle_, buffer_.data(), count, lengthWritten_);
  if (code == 0) {
    return true;
  }
  FailWriteOut(code, lengthBefore);
  return false;
}

void DataFile::FailWriteOut(std::uint32_t code, std::uint64_t lengthBefore) {
  PendingIoError = static_cast<std::int32_t>(code);
  // Part of a number could pass for the whole one: a file on disk goes back to the length it
  // had before this write-out. A device keeps what reached it. The write's code stays.
  if (onDisk_ && lengthWritten_ != lengthBefore) {
    lengthWritten_ = lengthBefore;
    static_cast<void>(platform_.SetFileLength(handle_, lengthBefore));
  }
}

void DataFile::CloseFile() {
  if (state_ != State::kOpenForReading && state_ != State::kOpenForWriting) {
    PendingIoError = kIoRecordNotOpen;
    return;
  }
  // A failed write-out keeps the handle open: the record stays open for writing.
  if (state_ == State::kOpenForWriting && !WriteOut()) {
    return;
  }
  state_ = State::kClosed;
  const Handle handle = handle_;
  handle_ = kInvalidHandle;
  if (!platform_.CloseHandle(handle)) {
    PendingIoError = static_cast<std::int32_t>(platform_.GetLastError());
  }
}

}  // namespace pair
