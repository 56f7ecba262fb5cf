#include "datafiles/data_file.h"
#include "datafiles/number_syntax.h"
#include "datafiles/pending_io_error.h"

namespace pair {

namespace {

constexpr std::uint8_t kEndOfFileMark = 26;
constexpr std::uint8_t kLargestBlank = 32;

}  // namespace

void DataFile::OpenForReading() {
  if (BeginOpen(State::kOpenForReading)) {
    static_cast<void>(TakeHandle(platform_.CreateFileForReading(name_.data())));
  }
}

int DataFile::PeekByte() {
  if (state_ != State::kOpenForReading) {
    PendingIoError = kIoNotOpenForReading;
    return kEnd;
  }
  if (readPosition_ == bufferCount_) {
    if (endOfFile_) {
      return kEnd;
    }
    std::uint32_t bytesRead = 0;
    if (!platform_.ReadFile(handle_, buffer_.data(), kBufferSize, bytesRead)) {
      const std::uint32_t code = platform_.GetLastError();
      // A pipe whose writer has gone is the end of the file, not a failure: the failed read
      // brought no byte, and none comes after it.
      if (code != kErrorBrokenPipe) {
        PendingIoError = static_cast<std::int32_t>(code);
        return kEnd;
      }
    }
    readPosition_ = 0;
    bufferCount_ = bytesRead < kBufferSize ? bytesRead : kBufferSize;
    if (bufferCount_ == 0) {
      endOfFile_ = true;
      return kEnd;
    }
  }
  const std::uint8_t next = buffer_[readPosition_];
  // Byte 26 ends the file where it stands; nothing after it is ever looked at.
  return next == kEndOfFileMark ? kEnd : next;
}

std::int32_t DataFile::ReadInteger() {
  int next = PeekByte();
  while (next != kEnd && next <= kLargestBlank) {
    ++readPosition_;
    next = PeekByte();
  }
  if (next == kEnd) {
    return 0;
  }
  // The word is read to its end, however long, and the blank after it stays unread; the end
  // of the file is below every byte and so ends the word too.
  NumberScanner scanner;
  while (next > kLargestBlank) {
    scanner.Take(static_cast<std::uint8_t>(next));
    ++readPosition_;
    next = PeekByte();
  }
  const std::optional<std::int32_t> value = scanner.Value();
  if (!value) {
    PendingIoError = kIoInvalidNumber;
    return 0;
  }
  return *value;
}

}  // namespace pair
