#pragma once

namespace pair {

// What the command line asks for. The run reads no arguments; only a lone switch that asks for
// help or the version is taken, so that asking never touches "pair.in" or "pair.out".
enum class CommandLineRequest { kRun, kHelp, kVersion };

// The switches a system's users ask for help with: "--help" everywhere, and "/?" too on
// Windows, where that is the usual way. Elsewhere "/?" is an ordinary argument.
enum class HelpSwitches { kPosix, kWindows };

#if defined(_WIN32)
inline constexpr HelpSwitches kSystemHelpSwitches = HelpSwitches::kWindows;
#else
inline constexpr HelpSwitches kSystemHelpSwitches = HelpSwitches::kPosix;
#endif

// Any other arguments, or none, are ignored and give kRun.
CommandLineRequest ReadCommandLine(int argc, const char* const* argv, HelpSwitches switches);

}  // namespace pair
