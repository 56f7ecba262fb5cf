/*
 * The writing side of the record: OpenForWriting creates the file and notes its type, WriteInteger
 * and WriteLineEnd append text to the 128-byte buffer, and the buffer goes out whenever it fills,
 * at each line end on a character device, and at CloseFile. Every failure only sets
 * PendingIoError, which the caller checks afterwards.
 */
#include <algorithm>
#include <cstring>

#include "datafiles/data_file.h"
#include "datafiles/decimal_text.h"
#include "datafiles/pending_io_error.h"

namespace pair {

namespace {

// Padding is appended in runs of at most 64 spaces from one static array, so width 200 with an
// 11-digit number appends 189 spaces as 64, 64 and 61.
constexpr std::size_t kSpaceRun = 64;

}  // namespace

void DataFile::OpenForWriting() {
  if (!BeginOpen(State::kOpenForWriting) ||
      !TakeHandle(platform_.CreateFileForWriting(name_.data()))) {
    return;
  }
  const FileType type = platform_.GetFileType(handle_);
  if (type == FileType::kUnknown) {
    // The file's having no type says all there is to say; a failure to close this handle adds
    // nothing to it.
    static_cast<void>(platform_.CloseHandle(handle_));
    handle_ = kInvalidHandle;
    state_ = State::kClosed;
    PendingIoError = kIoFileOfUnknownType;
    return;
  }
  // A character device gets each line as soon as it ends, and only a disk file is cut back by
  // FailWriteOut after a partial write-out.
  writeOutAtLineEnd_ = type == FileType::kChar;
  onDisk_ = type == FileType::kDisk;
}

void DataFile::Append(const std::uint8_t* bytes, std::size_t count) {
  // The buffer goes out the moment its 128th byte goes in; a failed write-out drops the rest.
  while (count >= kBufferSize - bufferCount_) {
    const std::size_t fill = kBufferSize - bufferCount_;
    std::memcpy(buffer_.data() + bufferCount_, bytes, fill);
    bufferCount_ = kBufferSize;
    bytes += fill;
    count -= fill;
    if (!WriteOut()) {
      return;
    }
  }
  std::memcpy(buffer_.data() + bufferCount_, bytes, count);
  bufferCount_ += count;
}

DataFile& DataFile::WriteInteger(std::int64_t value, std::int32_t width) {
  if (state_ != State::kOpenForWriting) {
    PendingIoError = kIoNotOpenForWriting;
    return *this;
  }
  DecimalText text{};
  const std::size_t length = FormatDecimal(value, text);
  if (width > 0 && static_cast<std::size_t>(width) > length) {
    static constexpr std::array<std::uint8_t, kSpaceRun> kSpaces = [] {
      std::array<std::uint8_t, kSpaceRun> spaces{};
      spaces.fill(' ');
      return spaces;
    }();
    std::size_t spaces = static_cast<std::size_t>(width) - length;
    while (spaces != 0) {
      const std::size_t run = std::min(spaces, kSpaceRun);
      Append(kSpaces.data(), run);
      spaces -= run;
      if (PendingIoError != 0) {
        break;
      }
    }
  }
  Append(reinterpret_cast<const std::uint8_t*>(text.data()), length);
  return *this;
}

void DataFile::WriteLineEnd() {
  // A record that is not open gets a different code from one open for reading.
  if (state_ == State::kNotBound || state_ == State::kClosed) {
    PendingIoError = kIoRecordNotOpen;
    return;
  }
  if (state_ != State::kOpenForWriting) {
    PendingIoError = kIoNotOpenForWriting;
    return;
  }
  static constexpr std::array<std::uint8_t, 2> kLineEnd = {13, 10};
  Append(kLineEnd.data(), kLineEnd.size());
  if (writeOutAtLineEnd_) {
    static_cast<void>(WriteOut());
  }
}

}  // namespace pair
