#include "counting/program.h"

#include <cstdlib>

#include "counting/information_text.h"
#include "counting/pair_count.h"
#include "datafiles/pending_io_error.h"

namespace pair {

namespace {

// The number that a Windows error code is reported and exits with: its low 8 bits, except
// that a code such as 256 must not end a failed run with the status of success.
std::uint32_t ErrorNumber(std::uint32_t code) {
  const std::uint32_t number = code & 0xFFU;
  return number == 0 ? 255 : number;
}

}  // namespace

void Program::Run(CommandLineRequest request) {
  ConsoleMode = 1;
  platform_.StartUp();
  if (request == CommandLineRequest::kHelp) {
    ShowText(kUsageText);
  }
  if (request == CommandLineRequest::kVersion) {
    ShowText(kVersionText);
  }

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
  RunTimeError(ErrorNumber(static_cast<std::uint32_t>(PendingIoError)), location);
}

void Program::ShowText(std::string_view text) {
  // Nothing else can say that the text did not get out, so the status does.
  const Handle output = platform_.GetStdOutputHandle();
  if (output == kInvalidHandle) {
    ExitStatus = ErrorNumber(kErrorInvalidHandle);
    HaltProgram();
  }
  const auto* next = reinterpret_cast<const std::uint8_t*>(text.data());
  auto remaining = static_cast<std::uint32_t>(text.size());
  while (remaining != 0) {
    std::uint32_t written = 0;
    if (!platform_.WriteFile(output, next, remaining, written)) {
      ExitStatus = ErrorNumber(platform_.GetLastError());
      break;
    }
    // A short write goes on with the rest; one that moves nothing would never end.
    if (written == 0 || written > remaining) {
      ExitStatus = ErrorNumber(kErrorDiskFull);
      break;
    }
    next += written;
    remaining -= written;
  }
  HaltProgram();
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
