#include "program/command_line.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace pair {
namespace {

CommandLineRequest Read(std::initializer_list<const char*> arguments) {
  std::vector<const char*> argv = {"pair"};
  argv.insert(argv.end(), arguments);
  argv.push_back(nullptr);
  return ReadCommandLine(static_cast<int>(argv.size() - 1), argv.data());
}

TEST(CommandLineTest, OnlyALoneExactOptionIsTaken) {
  EXPECT_EQ(Read({"--help"}), CommandLineRequest::kHelp);
  EXPECT_EQ(Read({"--version"}), CommandLineRequest::kVersion);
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
                                                             {"x", "--help"}}) {
    EXPECT_EQ(Read(arguments), CommandLineRequest::kRun) << arguments.size() << " arguments";
  }
  // A process may be started with no arguments at all, not even its name, or with a count
  // that its arguments do not bear out.
  const char* none[] = {nullptr};
  EXPECT_EQ(ReadCommandLine(0, none), CommandLineRequest::kRun);
  const char* nameOnly[] = {"pair", nullptr};
  EXPECT_EQ(ReadCommandLine(2, nameOnly), CommandLineRequest::kRun);
}

}  // namespace
}  // namespace pair
