/*
 * Tests ReadCommandLine. Only one argument that is exactly "--help" or "--version", or "/?" with
 * the Windows switch set, gives kHelp or kVersion. Any other argument list gives kRun, including
 * argument vectors with no entries or a count larger than they bear.
 */
#include "program/command_line.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace pair {
namespace {

// Builds an argv with "pair" as its name and a closing null, and passes the count without the
// null: Read({"--help"}, s) calls ReadCommandLine(2, {"pair", "--help", nullptr}, s).
CommandLineRequest Read(std::initializer_list<const char*> arguments, HelpSwitches switches) {
  std::vector<const char*> argv = {"pair"};
  argv.insert(argv.end(), arguments);
  argv.push_back(nullptr);
  return ReadCommandLine(static_cast<int>(argv.size() - 1), argv.data(), switches);
}

// Every check of the first test runs once for each switch set.
constexpr HelpSwitches kBothSets[] = {HelpSwitches::kPosix, HelpSwitches::kWindows};

TEST(CommandLineTest, OnlyALoneExactOptionIsTaken) {
  for (const HelpSwitches switches : kBothSets) {
    const bool windows = switches == HelpSwitches::kWindows;
    // The streamed flag shows in a failure message which set failed.
    EXPECT_EQ(Read({"--help"}, switches), CommandLineRequest::kHelp) << windows;
    EXPECT_EQ(Read({"--version"}, switches), CommandLineRequest::kVersion) << windows;
    // Everything else is ignored, as the program has always ignored its arguments.
    for (const std::initializer_list<const char*> arguments : {std::initializer_list<const char*>{},
                                                               {"-h"},
                                                               {"--HELP"},
                                                               {"--help="},
                                                               {"--versio"},
                                                               {"help"},
                                                               {""},
                                                               {"--help", "--help"},
                                                               {"--version", "x"},
                                                               {"x", "--help"},
                                                               {"/h"},
                                                               {"/help"},
                                                               {"-?"},
                                                               {"?"},
                                                               {"//?"},
                                                               {"/?/"},
                                                               {"/?", "x"},
                                                               {"x", "/?"},
                                                               {"/?", "/?"}}) {
      // Each list is checked under both sets, so "/?" beside another argument, doubled or padded
      // must give a run under Windows too.
      EXPECT_EQ(Read(arguments, switches), CommandLineRequest::kRun)
          << arguments.size() << " arguments, " << (windows ? "Windows" : "POSIX");
    }
    // A process may be started with no arguments at all, not even its name, or with a count
    // that its arguments do not bear out.
    const char* none[] = {nullptr};
    // A count of 0 over an argv that holds only its closing null.
    EXPECT_EQ(ReadCommandLine(0, none, switches), CommandLineRequest::kRun) << windows;
    const char* nameOnly[] = {"pair", nullptr};
    // A count of 2 where argv[1] is already the closing null.
    EXPECT_EQ(ReadCommandLine(2, nameOnly, switches), CommandLineRequest::kRun) << windows;
  }
}

// "/?" asks for help only where Windows users type it; elsewhere it is one more ignored argument.
TEST(CommandLineTest, ALoneSlashQuestionMarkAsksForHelpOnWindowsOnly) {
  // The same lone argument gives help or a run depending only on the switch set passed.
  EXPECT_EQ(Read({"/?"}, HelpSwitches::kWindows), CommandLineRequest::kHelp);
  EXPECT_EQ(Read({"/?"}, HelpSwitches::kPosix), CommandLineRequest::kRun);
}

}  // namespace
}  // namespace pair
