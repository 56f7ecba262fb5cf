#pragma once

#include <cstdint>
#include <string_view>

#include "datafiles/data_file.h"
#include "platform/platform.h"
#include "program/check_location.h"
#include "program/command_line.h"
#include "program/failure_report.h"

namespace pair {

// The whole run: reads the limit from "pair.in", counts the pairs, writes the count to
// "pair.out", and ends the process; the first failing file operation ends it with a report.
// Asked for help or the version, it prints that instead and touches no file.
class Program {
 public:
  explicit constexpr Program(Platform& platform) noexcept
      : platform_(platform), dataFile_(platform) {}

  [[noreturn]] void Run(CommandLineRequest request = CommandLineRequest::kRun);

 private:
  [[noreturn]] void ShowText(std::string_view text);
  void CheckIo(CheckLocation location);
  // One WriteFile of part of the report, whose result is of no use.
  void ShowReportPart(const std::uint8_t* bytes, std::uint32_t count);
  [[noreturn]] void RunTimeError(std::uint32_t number, CheckLocation location);
  [[noreturn]] void HaltProgram();

  Platform& platform_;
  std::uint8_t ConsoleMode = 0;
  std::uint32_t ExitStatus = 0;
  std::uint32_t ErrorLocation = 0;
  DataFile dataFile_;
  FailureReport report_ = kFailureReportTemplate;
};

}  // namespace pair
