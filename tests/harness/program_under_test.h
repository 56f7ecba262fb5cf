#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "harness/child_process.h"

namespace pair::testing {

// The program the tests run, and how. PAIR_EXECUTABLE names it, or the variable that the test
// program names with NameProgramBy; without it, the test program runs the one it was built
// beside (the build's own pair). PAIR_RUNNER, when set, is a command
// that runs it, and PAIR_RUNNER_KIND says which kind: "wine" for a Windows build, or
// "qemu-user" for a Linux build of another processor, which runs on this kernel and so meets
// everything a native run meets.
enum class RunnerKind { kNone, kWine, kQemuUser };

// The variable that names the program under test, for a test program whose tests run another
// program than the suite's pair: called before the tests run, as by a namespace-scope
// initializer.
void NameProgramBy(const char* variable);

// The program's absolute path; an empty string, with the test failed, when there is none.
std::string ProgramUnderTest();
RunnerKind Runner();
// The runner's command words, none without a runner, then the program.
std::vector<std::string> ProgramCommand();

// The program under test started in `directory`, set up as `setup` says but for its command,
// with `arguments` after the program's name. `setup.unprivileged` is for RunProgram only.
Started StartProgram(const std::filesystem::path& directory, ChildSetup setup,
                     const std::vector<std::string>& arguments = {});

// StartProgram and Finish; an unprivileged run runs a copy of the program that any user can
// run.
Outcome RunProgram(const std::filesystem::path& directory, ChildSetup setup = {},
                   const std::vector<std::string>& arguments = {});

// A copy of the program that any user can run, wherever the build lies, beside `directory`;
// removed afterwards.
class ProgramCopyForAnyone {
 public:
  explicit ProgramCopyForAnyone(const std::filesystem::path& directory);
  ProgramCopyForAnyone(const ProgramCopyForAnyone&) = delete;
  ProgramCopyForAnyone& operator=(const ProgramCopyForAnyone&) = delete;
  ProgramCopyForAnyone(ProgramCopyForAnyone&&) = delete;
  ProgramCopyForAnyone& operator=(ProgramCopyForAnyone&&) = delete;
  ~ProgramCopyForAnyone();

  // ProgramCommand() with the copy in place of the program.
  [[nodiscard]] std::vector<std::string> Command() const;

 private:
  std::filesystem::path copy_;
};

// Where a case applies, with the reason for each place it does not: a case that needs a means
// only Linux has, or a process that only Wine can start, says so here and nowhere else.
struct Applies {
  const char* notUnderWine = nullptr;
  const char* onlyUnderWine = nullptr;
};

// Why the case does not apply to this run of the suite, or nullptr when it does.
const char* WhyNotHere(const Applies& applies);

// The usual reasons.
inline constexpr Applies kEverywhere = {};
inline constexpr Applies kLinuxOnly = {
    .notUnderWine =
        "needs a means only Linux has (a file-size limit, permissions, devices, "
        "sockets or a mount namespace as Wine cannot pass them on)"};

// Text as the program under test prints it: CR LF line ends on Windows, whose builds are the
// ones run under Wine.
std::string AsPrinted(std::string_view text);

}  // namespace pair::testing
