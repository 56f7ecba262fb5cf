#include "program/program.h"

#include <cstdlib>

#include "counting/pair_count.h"
#include "datafiles/pending_io_error.h"
#include "datafiles/write_whole.h"
#include "program/information_text.h"

namespace pair {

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
  RunTimeError(ReportedNumber(static_cast<std::uint32_t>(PendingIoError)), location);
}

void Program::ShowText(std::string_view text) {
  // Nothing else can say that the text did not get out, so the status does.
  const Handle output = platform_.GetStdOutputHandle();
  if (output == kInvalidHandle) {
    ExitStatus = ReportedNumber(kErrorInvalidHandle);
    HaltProgram();
  }
  std::uint64_t moved = 0;
  const std::uint32_t code =
      WriteWhole(platform_, output, reinterpret_cast<const std::uint8_t*>(text.data()),
                 static_cast<std::uint32_t>(text.size()), moved);
  if (code != 0) {
    ExitStatus = ReportedNumber(code);
  }
  HaltProgram();
}

void Program::ShowReportPart(const std::uint8_t* bytes, std::uint32_t count) {
  // With no standard output there is nothing to write to.
  const Handle output = platform_.GetStdOutputHandle();
  if (output == kInvalidHandle) {
    return;
  }
  std::uint32_t ignored = 0;
  static_cast<void>(platform_.WriteFile(output, bytes, count, ignored));
}

void Program::RunTimeError(std::uint32_t number, CheckLocation location) {
  ErrorLocation = static_cast<std::uint32_t>(location);
  ExitStatus = number;
  HaltProgram();
}

void Program::HaltProgram() {
  if (ErrorLocation != 0 && ConsoleMode != 0) {
    BuildFailureReport(report_, ExitStatus, ErrorLocation);
    // The report goes straight to the handle, terminating zero byte included, and then the
    // line end, each to the handle fetched anew; nothing can be done about a failure to write
    // them, and the exit status carries the number regardless.
    static constexpr std::array<std::uint8_t, 2> kLineEnd = {13, 10};
    ShowReportPart(reinterpret_cast<const std::uint8_t*>(report_.data()),
                   static_cast<std::uint32_t>(report_.size()));
    ShowReportPart(kLineEnd.data(), kLineEnd.size());
    ErrorLocation = 0;
  }
  platform_.ExitProcess(ExitStatus);
  // Not reached: no implementation of ExitProcess returns.
  std::abort();
}

}  // namespace pair
