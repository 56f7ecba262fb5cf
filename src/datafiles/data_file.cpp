#include "datafiles/data_file.h"

#include "datafiles/pending_io_error.h"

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
  bufferCount_ = 0;
  readPosition_ = 0;
  endOfFile_ = false;
  writeOutAtLineEnd_ = false;
}

bool DataFile::BeginOpen(State state) {
  if (state_ == State::kNotBound) {
    PendingIoError = 102;
    return false;
  }
  // A failure of this close stays pending; the open goes ahead.
  if (state_ != State::kClosed) {
    CloseFile();
  }
  state_ = state;
  bufferCount_ = 0;
  readPosition_ = 0;
  endOfFile_ = false;
  writeOutAtLineEnd_ = false;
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
  if (bufferCount_ == 0) {
    return true;
  }
  const bool written =
      platform_.WriteFile(handle_, buffer_.data(), static_cast<std::uint32_t>(bufferCount_));
  bufferCount_ = 0;
  if (!written) {
    PendingIoError = static_cast<std::int32_t>(platform_.GetLastError());
  }
  return written;
}

void DataFile::CloseFile() {
  if (state_ != State::kOpenForReading && state_ != State::kOpenForWriting) {
    PendingIoError = 103;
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
