/*
 * Turns argv into a request: help or version only when the argument is exactly one recognised
 * switch; everything else means a normal run.
 */
#include "program/command_line.h"

#include <string_view>

namespace pair {

CommandLineRequest ReadCommandLine(int argc, const char* const* argv, HelpSwitches switches) {
  // No arguments, two or more, or a null argv[1] all give kRun.
  if (argc != 2 || argv[1] == nullptr) {
    return CommandLineRequest::kRun;
  }
  const std::string_view argument = argv[1];
  if (argument == "--help" || (switches == HelpSwitches::kWindows && argument == "/?")) {
    return CommandLineRequest::kHelp;
  }
  if (argument == "--version") {
    return CommandLineRequest::kVersion;
  }
  return CommandLineRequest::kRun;
}

}  // namespace pair
