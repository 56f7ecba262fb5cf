/*
 * Finds the program under test and the command that runs it. The chosen variable, or else the
 * configured build path, names the program; PAIR_RUNNER and PAIR_RUNNER_KIND pick a runner; and
 * ProgramCommand puts the runner before the program. StartProgram and RunProgram copy that
 * command, the directory and Wine's fixed address layout into a ChildSetup and start it. A global
 * gtest environment ends the test program before any test runs when the program file is missing.
 */
#include "harness/program_under_test.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <utility>

namespace pair::testing {

namespace {

namespace fs = std::filesystem;

// An empty value counts as unset, so an empty PAIR_RUNNER means a native run.
const char* Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? value : nullptr;
}

// Constant-initialized, so that a test program's own initializer may change it at any point.
const char* programVariable = "PAIR_EXECUTABLE";

fs::path NamedProgram() {
  const char* named = Environment(programVariable);
  return named != nullptr ? named : PAIR_CONFIGURED_EXECUTABLE;
}

// Before any test: without the program, one line says what to set, and the test program
// ends with status 1 before any test runs: a test that gtest skipped would not count as failed.
class ProgramIsThere : public ::testing::Environment {
 public:
  void SetUp() override {
    const fs::path program = NamedProgram();
    if (!fs::is_regular_file(program)) {
      std::cerr << program.string() << " is not there: build it, or set " << programVariable
                << " to the program (a pair.exe with PAIR_RUNNER and PAIR_RUNNER_KIND) to test\n";
      std::exit(1);  // NOLINT(concurrency-mt-unsafe): no other thread runs yet
    }
  }
};

// NOLINTNEXTLINE(cert-err58-cpp): gtest owns the environment and runs it before every test.
::testing::Environment* const kProgramIsThere =
    ::testing::AddGlobalTestEnvironment(new ProgramIsThere);

}  // namespace

void NameProgramBy(const char* variable) { programVariable = variable; }

std::string ProgramUnderTest() {
  const fs::path program = NamedProgram();
  if (!fs::is_regular_file(program)) {
    ADD_FAILURE() << program.string() << " is not there";
    return {};
  }
  // Made absolute because the child changes to its own directory before the exec, where a relative
  // path would resolve against that directory instead.
  return fs::absolute(program).string();
}

RunnerKind Runner() {
  if (Environment("PAIR_RUNNER") == nullptr) {
    return RunnerKind::kNone;
  }
  const char* kind = Environment("PAIR_RUNNER_KIND");
  const std::string name = kind == nullptr ? "" : kind;
  if (name == "wine") {
    return RunnerKind::kWine;
  }
  if (name == "qemu-user") {
    return RunnerKind::kQemuUser;
  }
  // Any other kind, an absent one included, fails the test but still answers kWine, so the run
  // goes on through the runner.
  ADD_FAILURE() << "PAIR_RUNNER needs PAIR_RUNNER_KIND wine or qemu-user, not '" << name << "'";
  return RunnerKind::kWine;
}

std::vector<std::string> ProgramCommand() {
  std::vector<std::string> command;
  if (Runner() != RunnerKind::kNone) {
    command.emplace_back(Environment("PAIR_RUNNER"));
  }
  command.push_back(ProgramUnderTest());
  return command;
}

Started StartProgram(const fs::path& directory, ChildSetup setup,
                     const std::vector<std::string>& arguments) {
  if (setup.unprivileged) {
    ADD_FAILURE() << "an unprivileged run is made by RunProgram";
  }
  setup.command = ProgramCommand();
  setup.command.insert(setup.command.end(), arguments.begin(), arguments.end());
  setup.directory = directory;
  // Only a Wine run asks for the fixed layout.
  setup.fixedAddresses = Runner() == RunnerKind::kWine;
  return Start(setup);
}

Outcome RunProgram(const fs::path& directory, ChildSetup setup,
                   const std::vector<std::string>& arguments) {
  if (!setup.unprivileged) {
    return Finish(StartProgram(directory, std::move(setup), arguments));
  }
  // The copy outlives Run, which waits for the child, and is removed when this function returns.
  const ProgramCopyForAnyone copy(directory);
  setup.command = copy.Command();
  setup.command.insert(setup.command.end(), arguments.begin(), arguments.end());
  setup.directory = directory;
  setup.fixedAddresses = Runner() == RunnerKind::kWine;
  return Run(setup);
}

ProgramCopyForAnyone::ProgramCopyForAnyone(const fs::path& directory)
    : copy_(directory.parent_path() / (directory.filename().string() + "-program")) {
  const std::string program = ProgramUnderTest();
  // ProgramUnderTest has already failed the test, so no copy is made.
  if (program.empty()) {
    return;
  }
  fs::copy_file(program, copy_, fs::copy_options::overwrite_existing);
  // Mode 0755: only the owner writes, and anyone reads and runs it.
  fs::permissions(copy_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                             fs::perms::others_read | fs::perms::others_exec);
}

ProgramCopyForAnyone::~ProgramCopyForAnyone() {
  std::error_code ignored;
  fs::remove(copy_, ignored);
}

std::vector<std::string> ProgramCopyForAnyone::Command() const {
  std::vector<std::string> command = ProgramCommand();
  // The last word is always the program, after any runner.
  command.back() = copy_.string();
  return command;
}

const char* WhyNotHere(const Applies& applies) {
  const bool underWine = Runner() == RunnerKind::kWine;
  // Under Wine only notUnderWine counts, and elsewhere only onlyUnderWine; kEverywhere has both
  // null and so applies everywhere.
  if (underWine && applies.notUnderWine != nullptr) {
    return applies.notUnderWine;
  }
  if (!underWine && applies.onlyUnderWine != nullptr) {
    return applies.onlyUnderWine;
  }
  return nullptr;
}

std::string AsPrinted(std::string_view text) {
  const bool windows = Runner() == RunnerKind::kWine;
  std::string printed;
  for (const char character : text) {
    // Under Wine "a\nb" becomes "a\r\nb"; no '\r' is looked for, so an existing "\r\n" becomes
    // "\r\r\n".
    if (character == '\n' && windows) {
      printed += '\r';
    }
    printed += character;
  }
  return printed;
}

}  // namespace pair::testing
