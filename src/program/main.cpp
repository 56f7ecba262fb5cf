/*
 * Runs the command line's request on the system platform. Run never returns.
 */
#include "platform/platform.h"
#include "program/command_line.h"
#include "program/program.h"

int main(int argc, char** argv) {
  pair::Program program{pair::SystemPlatform()};
  program.Run(pair::ReadCommandLine(argc, argv, pair::kSystemHelpSwitches));
}
