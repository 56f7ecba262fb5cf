#include "sweep/sweep_rules.h"

#include <gtest/gtest.h>

#include "harness/files.h"
#include "harness/report_bytes.h"

namespace pair::testing::sweep {

namespace fs = std::filesystem;

std::uint32_t LocationOf(Step step, const Scenario& scenario) {
  switch (step) {
    case Step::kOpenInput:
      return 1;
    case Step::kReadLimit:
      return 2;
    case Step::kCloseInput:
      return 3;
    case Step::kCreateOutput:
      return 4;
    case Step::kWriteCount:
      return scenario.outputIsDevice ? 5 : 6;
    case Step::kCloseOutput:
      return 6;
    default:
      ADD_FAILURE() << "no location for a failure in step " << static_cast<int>(step);
      return 0;
  }
}

void Prepare(const Scenario& scenario, const fs::path& directory) {
  WriteFile(directory / "pair.in", scenario.input);
  if (scenario.outputIsDevice) {
    fs::create_symlink("/dev/null", directory / "pair.out");
  } else if (scenario.oldOutput != nullptr) {
    WriteFile(directory / "pair.out", scenario.oldOutput);
  }
}

std::map<std::string, std::string> FilesAfter(const Scenario& scenario, const char* output) {
  std::map<std::string, std::string> files = {{"pair.in", scenario.input}};
  if (scenario.outputIsDevice) {
    files["pair.out"] = "-> /dev/null";
  } else if (output != nullptr) {
    files["pair.out"] = output;
  }
  return files;
}

Expected CleanOutcome(const Scenario& scenario) {
  return {scenario.status,
          scenario.location == 0 ? "" : ReportBytes(scenario.status, scenario.location),
          FilesAfter(scenario, scenario.output)};
}

Expected FailureIn(const Scenario& scenario, Step step, std::uint32_t number, const char* output,
                   bool reportFails) {
  const std::uint32_t location = LocationOf(step, scenario);
  return {number, reportFails ? "" : ReportBytes(number, location), FilesAfter(scenario, output)};
}

Expected ReportWriteFails(const Scenario& scenario, const std::vector<TracedCall>& calls,
                          const std::vector<Step>& steps, std::size_t index, bool persistent) {
  Expected expected = CleanOutcome(scenario);
  const std::string report = expected.standardOutput;
  expected.standardOutput.clear();
  std::size_t position = 0;
  for (std::size_t k = 0; k < calls.size(); ++k) {
    if (steps[k] != Step::kReport || calls[k].name != calls[index].name) {
      continue;
    }
    const auto size = static_cast<std::size_t>(calls[k].ResultNumber());
    if (k < index || (k > index && !persistent)) {
      expected.standardOutput += report.substr(position, size);
    }
    position += size;
  }
  return expected;
}

std::size_t Occurrence(const std::vector<TracedCall>& calls, std::size_t index) {
  std::size_t occurrence = 0;
  for (std::size_t k = 0; k <= index; ++k) {
    if (calls[k].name == calls[index].name) {
      ++occurrence;
    }
  }
  return occurrence;
}

std::uint32_t NumberOfCode(std::uint32_t code) {
  const std::uint32_t number = code % 256;
  return number == 0 ? 255 : number;
}

}  // namespace pair::testing::sweep
