#include "counting/program.h"

#include <cstdlib>

#include "counting/pair_count.h"
#include "datafiles/pending_io_error.h"

namespace pair {

void Program::Run() {
  ConsoleMode = 1;
  platform_.StartUp();

  dataFile_.BindFile("pair.in");
  dataFile_.OpenForReading();
  CheckIo(CheckLocation::kAfterOpenInput);
  const std::int32_t Limit = dataFile_.ReadInteger();
  // Checked before the close: a failed read stops the run with "pair.in" still open.
  CheckIo(CheckLocation::kAfterReadLimit);
  dataFile_.CloseFile();
  CheckIo(CheckLocation::kAfterCloseInput);

  const std::int64_t PairCount = CountPairs(Limit);

  // "pair.out" is created only now, so a failure on the input side leaves it untouched.
  dataFile_.BindFile("pair.out");
  dataFile_.OpenForWriting();
  CheckIo(CheckLocation::kAfterOpenOutput);
  dataFile_.WriteInteger(PairCount, 0).WriteLineEnd();
  CheckIo(CheckLocation::kAfterWriteCount);
  dataFile_.CloseFile();
  CheckIo(CheckLocation::kAfterCloseOutput);

  HaltProgram();
}

void Program::CheckIo(CheckLocation location) {
  if (PendingIoError == 0) {
    return;
  }
  std::uint32_t number = static_cast<std::uint32_t>(PendingIoError) & 0xFFU;
  // A code such as 256 must not end a failed run with the status of success.
  if (number == 0) {
    number = 255;
  }
  RunTimeError(number, location);
}

void Program::RunTimeError(std::uint32_t number, CheckLocation location) {
  ErrorLocation = static_cast<std::uint32_t>(location);
  ExitStatus = number;
  HaltProgram();
}

void Program::HaltProgram() {
  if (ErrorLocation != 0 && ConsoleMode != 0) {
    BuildFailureReport(report_, ExitStatus, ErrorLocation);
    // The report goes straight to the handle, terminating zero byte included; nothing can be
    // done about a failure to write it, and the exit status carries the number regardless.
    static constexpr std::array<std::uint8_t, 2> kLineEnd = {13, 10};
    std::uint32_t ignored = 0;
    static_cast<void>(platform_.WriteFile(platform_.GetStdOutputHandle(),
                                          reinterpret_cast<const std::uint8_t*>(report_.data()),
                                          static_cast<std::uint32_t>(report_.size()), ignored));
    static_cast<void>(platform_.WriteFile(platform_.GetStdOutputHandle(), kLineEnd.data(),
                                          kLineEnd.size(), ignored));
    ErrorLocation = 0;
  }
  platform_.ExitProcess(ExitStatus);
  // Not reached: no implementation of ExitProcess returns.
  std::abort();
}

}  // namespace pair
