// Every call to the system that can fail, failed in turn with each kind of code, in runs over
// the fake: the run must stop at the first check after it, with the right number and
// location, touch nothing more but the cut-back of a write-out that went out in part, and
// leave "pair.out" as the failure allows.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "fake/fake_platform.h"
#include "fake/run_over_fake.h"
#include "references/report_bytes.h"

namespace pair {
namespace {

using reference::ReportBytes;
using testing::FakePlatform;
using testing::RunOverFake;

// A way the files can stand before a run.
struct Scenario {
  const char* name;
  const char* input;
  std::uint32_t readChunk;
  std::optional<std::string> oldOutput;
  FileType outputType;
  const char* output;  // what a successful run leaves in "pair.out"
  std::uint32_t writeChunk = UINT32_MAX;
};

const Scenario kScenarios[] = {
    {"new output", "1000\r\n", UINT32_MAX, std::nullopt, FileType::kDisk, "7069\r\n"},
    {"old output", "12", UINT32_MAX, "old content\r\n", FileType::kDisk, "35\r\n"},
    {"reads of 2 bytes", "  1000 ", 2, "old\r\n", FileType::kDisk, "7069\r\n"},
    {"character device", "10", UINT32_MAX, "", FileType::kChar, "27\r\n"},
    {"writes of 5 bytes", "$7FFFFFFF", UINT32_MAX, "old\r\n", FileType::kDisk, "46475828386\r\n",
     5},
    {"device, writes of 2 bytes", "10", UINT32_MAX, "", FileType::kChar, "27\r\n", 2},
};

const std::uint32_t kCodes[] = {2, 5, 32, 112, 256, 1392, 0xFFFFFFFF};

void Prepare(const Scenario& scenario, FakePlatform& fake) {
  fake.files["pair.in"].content = scenario.input;
  fake.readChunk = scenario.readChunk;
  fake.writeChunk = scenario.writeChunk;
  if (scenario.oldOutput) {
    fake.files["pair.out"].content = *scenario.oldOutput;
  }
  if (scenario.outputType != FileType::kDisk) {
    fake.files["pair.out"].type = scenario.outputType;
  }
}

// The calls that can fail, by name, in the order a successful run makes them.
std::vector<std::string> FailableCalls(const std::vector<std::string>& log) {
  std::vector<std::string> calls;
  for (const std::string& line : log) {
    for (const char* name : {"CreateFileForReading", "CreateFileForWriting", "GetFileType",
                             "ReadFile", "CloseHandle"}) {
      if (line.rfind(name, 0) == 0) {
        calls.emplace_back(name);
      }
    }
    if (line.rfind("WriteFile ", 0) == 0 && line.find("standard output") == std::string::npos) {
      calls.emplace_back("WriteFile");
    }
  }
  return calls;
}

struct Expected {
  std::uint32_t number;
  std::uint32_t location;
  // "pair.out" afterwards; nothing when it must not exist.
  std::optional<std::string> output;
  // Part of the write-out reached a file on disk, which is then cut back.
  bool cutBack = false;
};

Expected Expect(const Scenario& scenario, const std::vector<std::string>& calls, std::size_t call,
                std::uint32_t code) {
  const bool outputSide =
      std::find(calls.begin(), calls.begin() + static_cast<std::ptrdiff_t>(call) + 1,
                "CreateFileForWriting") != calls.begin() + static_cast<std::ptrdiff_t>(call) + 1;
  const std::string& name = calls[call];
  const std::uint32_t number = reference::NumberOfCode(code);
  if (!outputSide) {
    const std::uint32_t location = name == "CreateFileForReading" ? 1 : name == "ReadFile" ? 2 : 3;
    return {number, location, scenario.oldOutput};
  }
  if (name == "CreateFileForWriting") {
    return {number, 4, scenario.oldOutput};
  }
  if (name == "GetFileType") {
    return {105, 4, ""};  // created or truncated, then closed
  }
  if (name == "WriteFile") {
    // A disk file gets its one write-out at the close, a device at the line end. What the
    // earlier, short writes of it moved stays on a device and is cut back on disk.
    const auto movedBefore = static_cast<std::size_t>(
        std::count(calls.begin(), calls.begin() + static_cast<std::ptrdiff_t>(call), name));
    if (scenario.outputType == FileType::kChar) {
      return {number, 5, std::string(scenario.output).substr(0, movedBefore * scenario.writeChunk)};
    }
    return {number, 6, "", movedBefore != 0};
  }
  return {number, 6, scenario.output};  // the close of "pair.out": the content is complete
}

TEST(FaultSweepTest, EveryFailingCallStopsTheRunAtTheNextCheck) {
  for (const Scenario& scenario : kScenarios) {
    FakePlatform clean;
    Prepare(scenario, clean);
    ASSERT_EQ(RunOverFake(clean).status, 0U) << scenario.name;
    ASSERT_EQ(clean.files["pair.out"].content, scenario.output) << scenario.name;
    const std::vector<std::string> calls = FailableCalls(clean.log);
    ASSERT_EQ(calls.size(), clean.failableCalls) << scenario.name;
    // At least: open, read, close, create, file type, write, close.
    ASSERT_GE(calls.size(), 7U) << scenario.name;

    for (std::size_t call = 0; call < calls.size(); ++call) {
      for (const std::uint32_t code : kCodes) {
        const std::string what = std::string(scenario.name) + ": " + calls[call] + " (call " +
                                 std::to_string(call) + ") failing with " + std::to_string(code);
        FakePlatform fake;
        Prepare(scenario, fake);
        fake.failure = FakePlatform::Failure{call, code};
        const auto result = RunOverFake(fake);
        const Expected expected = Expect(scenario, calls, call, code);
        EXPECT_EQ(result.status, expected.number) << what;
        EXPECT_EQ(result.standardOutput, ReportBytes(expected.number, expected.location)) << what;

        // After the failed call: the close of a handle of unknown type, the report, the exit.
        const auto failedLine =
            std::find_if(fake.log.begin(), fake.log.end(), [](const std::string& line) {
              return line.size() > 7 && line.compare(line.size() - 7, 7, " failed") == 0;
            });
        ASSERT_NE(failedLine, fake.log.end()) << what;
        std::vector<std::string> tail = {"GetStdOutputHandle", "WriteFile standard output 30",
                                         "GetStdOutputHandle", "WriteFile standard output 2",
                                         "ExitProcess " + std::to_string(expected.number)};
        if (calls[call] == "GetFileType") {
          tail.insert(tail.begin(), "CloseHandle");
        }
        if (expected.cutBack) {
          tail.insert(tail.begin(), "SetFileLength 0");
        }
        EXPECT_EQ(std::vector<std::string>(failedLine + 1, fake.log.end()), tail) << what;

        if (expected.output) {
          ASSERT_EQ(fake.files.count("pair.out"), 1U) << what;
          EXPECT_EQ(fake.files["pair.out"].content, *expected.output) << what;
        } else {
          EXPECT_EQ(fake.files.count("pair.out"), 0U) << what;
        }
      }
    }
  }
}

TEST(FaultSweepTest, AnUnknownFileTypeOrABrokenPipeAreNoSystemFailures) {
  // GetFileType answering 0 with no code behind it.
  FakePlatform clean;
  Prepare(kScenarios[1], clean);
  ASSERT_EQ(RunOverFake(clean).status, 0U);
  const std::vector<std::string> calls = FailableCalls(clean.log);
  const auto fileType = std::find(calls.begin(), calls.end(), "GetFileType");
  ASSERT_NE(fileType, calls.end());
  FakePlatform unknown;
  Prepare(kScenarios[1], unknown);
  unknown.failure = FakePlatform::Failure{static_cast<std::size_t>(fileType - calls.begin()), 0};
  const auto result = RunOverFake(unknown);
  EXPECT_EQ(result.status, 105U);
  EXPECT_EQ(result.standardOutput, ReportBytes(105, 4));
  EXPECT_EQ(unknown.files["pair.out"].content, "");

  // A broken pipe is the end of "pair.in": whatever was read so far is the limit.
  FakePlatform pipe;
  Prepare(kScenarios[2], pipe);  // reads of 2: "  ", "10", "00", " "
  pipe.failure = FakePlatform::Failure{3, 109};
  EXPECT_EQ(RunOverFake(pipe).status, 0U);
  EXPECT_EQ(pipe.files["pair.out"].content, "27\r\n");  // the limit read as 10
}

}  // namespace
}  // namespace pair
