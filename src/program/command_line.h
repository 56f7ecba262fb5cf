#pragma once

namespace pair {

// What the command line asks for. The run reads no arguments; only a lone "--help" or
// "--version" is taken, so that asking for either never touches "pair.in" or "pair.out".
enum class CommandLineRequest { kRun, kHelp, kVersion };

// Any other arguments, or none, are ignored and give kRun.
CommandLineRequest ReadCommandLine(int argc, const char* const* argv);

}  // namespace pair
