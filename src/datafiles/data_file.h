#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/platform.h"

namespace pair {

// The program's one text-file record: a bound name, a handle while open, and its own
// 128-byte buffer. Operations never stop the program; a failure only sets PendingIoError.
class DataFile {
 public:
  enum class State : std::uint8_t { kNotBound, kClosed, kOpenForReading, kOpenForWriting };

  static constexpr std::size_t kBufferSize = 128;
  static constexpr std::size_t kNameSize = 260;

  explicit constexpr DataFile(Platform& platform) noexcept : platform_(platform) {}

  // Makes the record closed and bound to `name`, everything else reset. Touches no file.
  // A name longer than 259 characters is cut to its first 259.
  void BindFile(const char* name);

  // Opens the bound file, which must exist, for reading; nothing is read yet.
  void OpenForReading();

  // Skips blanks and gives the value of the next word, or 0 when the file ends first.
  std::int32_t ReadInteger();

  // Creates the bound file, or truncates it, and opens it for writing.
  void OpenForWriting();

  // Appends the decimal text of `value`, after spaces up to `width` characters in all.
  DataFile& WriteInteger(std::int64_t value, std::int32_t width);

  // Appends CR LF; on a character device the buffered bytes then go out.
  void WriteLineEnd();

  // Writes out what is buffered for writing, then closes the handle.
  void CloseFile();

  [[nodiscard]] State state() const { return state_; }

 private:
  // What the next-byte step gives at the end of the file, after a failed read and at byte 26.
  static constexpr int kEnd = -1;

  // The steps both opens share: 102 on a record never bound, else the record closed if open,
  // then marked as `state` with an empty buffer. False when the open cannot go ahead.
  bool BeginOpen(State state);
  // Keeps the handle of a new open, or marks the record closed with the system's code.
  bool TakeHandle(Handle handle);
  // The reset that binding and opening share: no buffered byte, nothing known of the file.
  void EmptyBuffer();
  [[nodiscard]] int PeekByte();
  void Append(const std::uint8_t* bytes, std::size_t count);
  // Writes out every buffered byte, finishing short writes; the buffer is empty afterwards,
  // and `lengthWritten_` counts what reached the file.
  bool WriteOut();
  // Sets the write-out's code and cuts a file on disk back to `lengthBefore` when part of the
  // write-out reached it.
  void FailWriteOut(std::uint32_t code, std::uint64_t lengthBefore);

  Platform& platform_;
  State state_ = State::kNotBound;
  std::array<char, kNameSize> name_{};
  Handle handle_ = kInvalidHandle;
  std::array<std::uint8_t, kBufferSize> buffer_{};
  // Reading: bytes held and the next one to take. Writing: bytes not yet written out.
  std::size_t bufferCount_ = 0;
  std::size_t readPosition_ = 0;
  bool endOfFile_ = false;
  bool writeOutAtLineEnd_ = false;
  // Writing to a file on disk, which the open made empty, and the bytes it has received.
  bool onDisk_ = false;
  std::uint64_t lengthWritten_ = 0;
};

}  // namespace pair
