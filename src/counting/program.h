#pragma once

#include <cstdint>
#include <string_view>

#include "counting/check_location.h"
#include "counting/command_line.h"
#include "counting/failure_report.h"
#include "datafiles/data_file.h"
#include "platform/platform.h"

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
