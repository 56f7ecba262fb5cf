/*
 * Runs the whole program over a FakePlatform through RunOverFake and checks the exit status, the
 * bytes sent to standard output, the contents left in the fake's files and the fake's log of
 * platform calls. A normal run reads a limit from "pair.in" and writes its pair count with CRLF to
 * "pair.out". On the first failing call it prints a 30-byte report and two more bytes, then exits
 * with the failure's number. FakePlatform::Failure picks which failable call fails and with what
 * code. The standard-output fields shape how writes to standard output behave.
 */
#include "program/program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fake/fake_platform.h"
#include "fake/run_over_fake.h"
#include "program/information_text.h"
#include "references/report_bytes.h"

namespace pair {
namespace {

using reference::ReportBytes;
using testing::FakePlatform;
using testing::RunOverFake;

TEST(ProgramTest, ASuccessfulRunWritesTheCountAndNothingElse) {
  FakePlatform fake;
  fake.files["pair.in"].content = "1000\r\n";
  // The old content is longer than the count, so the final content shows that no tail of it
  // survives.
  fake.files["pair.out"].content = "an old and much longer content\r\n";
  const auto result = RunOverFake(fake);
  EXPECT_EQ(result.status, 0U);
  EXPECT_EQ(result.standardOutput, "");
  EXPECT_EQ(fake.files["pair.out"].content, "7069\r\n");
  // "pair.in" is closed before "pair.out" is created, so at most one data handle is open at a
  // time.
  const std::vector<std::string> expected = {"StartUp",
                                             "CreateFileForReading pair.in",
                                             "ReadFile 128",
                                             "CloseHandle",
                                             "CreateFileForWriting pair.out",
                                             "GetFileType",
                                             "WriteFile 6",
                                             "CloseHandle",
                                             "ExitProcess 0"};
  EXPECT_EQ(fake.log, expected);
  EXPECT_EQ(fake.OpenHandles(), 0U);
}

TEST(ProgramTest, CountsForEveryLimitTheReaderAccepts) {
  // Empty and negative limits both count 0. "$64" gives 482, the count for 100, so the reader
  // takes it as hexadecimal.
  const std::pair<const char*, const char*> cases[] = {
      {"", "0\r\n"},
      {"-5", "0\r\n"},
      {"0", "0\r\n"},
      {"1", "1\r\n"},
      {"12", "35\r\n"},
      {"$64", "482\r\n"},
      {"-2147483648", "0\r\n"},
      {"2147483647", "46475828386\r\n"},
  };
  for (const auto& [input, output] : cases) {
    FakePlatform fake;
    fake.files["pair.in"].content = input;
    EXPECT_EQ(RunOverFake(fake).status, 0U) << input;
    EXPECT_EQ(fake.files["pair.out"].content, output) << input;
  }
}

// A run in which call `failingCall` of those that can fail fails with `code`.
struct FailureCase {
  // Index, from 0, among the calls of a run that can fail.
  std::size_t failingCall;
  // Code the fake reports for that call.
  std::uint32_t code;
  // Expected exit status, which is also the report's number.
  std::uint32_t number;
  // Expected report location, or 0 where the failure does not stop the run.
  std::uint32_t location;
};

// Codes 2, 5, 6 and 112 come out as the same numbers. A GetFileType failure with code 0 gives 105,
// code 1392 on the last close gives 112, 12345 gives 57, and both 256 and 0xFFFFFFFF give 255.
TEST(ProgramTest, TheFirstFailureStopsTheRunWithItsNumberAndLocation) {
  // The calls of a run: 0 open "pair.in", 1 read, 2 close it, 3 create "pair.out",
  // 4 its file type, 5 write it out, 6 close it.
  const FailureCase cases[] = {
      {0, 2, 2, 1},      {1, 5, 5, 2},
      {2, 6, 6, 3},      {3, 5, 5, 4},
      {4, 0, 105, 4},    {5, 112, 112, 6},
      {6, 1392, 112, 6}, {0, 12345, 57, 1},
      {0, 256, 255, 1},  {5, 0xFFFFFFFF, 255, 6},
      {1, 109, 0, 0},
  };
  std::set<std::uint32_t> locations;
  for (const FailureCase& c : cases) {
    FakePlatform fake;
    fake.files["pair.in"].content = "10\r\n";
    fake.failure = FakePlatform::Failure{c.failingCall, c.code};
    const auto result = RunOverFake(fake);
    EXPECT_EQ(result.status, c.number) << "call " << c.failingCall << " code " << c.code;
    if (c.location == 0) {
      // A broken pipe only ends the input: the run goes on with limit 0.
      EXPECT_EQ(result.standardOutput, "");
      EXPECT_EQ(fake.files["pair.out"].content, "0\r\n");
      continue;
    }
    EXPECT_EQ(result.standardOutput, ReportBytes(c.number, c.location))
        << "call " << c.failingCall << " code " << c.code;
    locations.insert(c.location);
    // After the failed call only the report and the exit follow: two writes, each to a handle
    // fetched anew. A handle of unknown type is closed first.
    const auto failed = std::find_if(fake.log.begin(), fake.log.end(), [](const std::string& line) {
      return line.find(" failed") != std::string::npos;
    });
    ASSERT_NE(failed, fake.log.end());
    std::vector<std::string> expected = {"GetStdOutputHandle", "WriteFile standard output 30",
                                         "GetStdOutputHandle", "WriteFile standard output 2",
                                         "ExitProcess " + std::to_string(c.number)};
    if (*failed == "GetFileType failed") {
      expected.insert(expected.begin(), "CloseHandle");
    }
    EXPECT_EQ(std::vector<std::string>(failed + 1, fake.log.end()), expected);
  }
  // GetFileType shares location 4 with the create, and the output's close shares location 6 with
  // the write. The seven calls therefore give only 1, 2, 3, 4 and 6.
  EXPECT_EQ(locations.size(), 5U);
}

TEST(ProgramTest, EachCheckHasItsOwnLocation) {
  // One failure for each of the six checks: open, read, close, create, write, close.
  std::set<std::uint32_t> locations;
  // The report is 30 bytes plus the 2 written after it. Its location is the eight hex digits
  // starting at index 21, read in base 16.
  const auto location = [&](FakePlatform& fake) {
    const auto result = RunOverFake(fake);
    EXPECT_EQ(result.standardOutput.size(), 32U);
    const std::uint32_t value =
        static_cast<std::uint32_t>(std::stoul(result.standardOutput.substr(21, 8), nullptr, 16));
    EXPECT_NE(value, 0U);
    locations.insert(value);
    return value;
  };
  FakePlatform missing;
  FakePlatform invalid;
  invalid.files["pair.in"].content = "abc";
  FakePlatform closing;
  closing.files["pair.in"].content = "1\r\n";
  closing.failure = FakePlatform::Failure{2, 6};
  FakePlatform directory;
  directory.files["pair.in"].content = "1\r\n";
  directory.files["pair.out"].isDirectory = true;
  // The device and full cases fail the same write with the same code and differ only in the
  // output's type, yet the test requires distinct locations for them.
  FakePlatform device;
  device.files["pair.in"].content = "1\r\n";
  device.files["pair.out"].type = FileType::kChar;
  device.failure = FakePlatform::Failure{5, 112};
  FakePlatform full;
  full.files["pair.in"].content = "1\r\n";
  full.failure = FakePlatform::Failure{5, 112};
  for (FakePlatform* fake : {&missing, &invalid, &closing, &directory, &device, &full}) {
    location(*fake);
  }
  EXPECT_EQ(locations.size(), 6U);
  // The input side fails before "pair.out" exists.
  EXPECT_EQ(missing.files.count("pair.out"), 0U);
  EXPECT_EQ(invalid.files.count("pair.out"), 0U);
  EXPECT_EQ(invalid.OpenHandles(), 1U);  // a failed read stops with "pair.in" still open
  // The failed write on the device left the created file empty.
  EXPECT_EQ(device.files["pair.out"].content, "");
}

TEST(ProgramTest, AReportWithNoStandardOutputStillEndsWithItsNumber) {
  FakePlatform fake;
  fake.standardOutputUsable = false;
  const auto result = RunOverFake(fake);
  // The fake has no "pair.in", so the first open fails with 2. That number still becomes the
  // status, though the report has nowhere to go.
  EXPECT_EQ(result.status, 2U);
  EXPECT_EQ(result.standardOutput, "");
  // Nothing is written to a handle that is none.
  const std::vector<std::string> tail = {"GetStdOutputHandle", "GetStdOutputHandle",
                                         "ExitProcess 2"};
  ASSERT_GE(fake.log.size(), tail.size());
  EXPECT_EQ(std::vector<std::string>(fake.log.end() - 3, fake.log.end()), tail);
}

TEST(ProgramTest, HelpAndVersionArePrintedWithoutTouchingAnyFile) {
  const std::pair<CommandLineRequest, std::string_view> cases[] = {
      {CommandLineRequest::kHelp, kUsageText}, {CommandLineRequest::kVersion, kVersionText}};
  for (const auto& [request, text] : cases) {
    FakePlatform fake;
    fake.files["pair.in"].content = "1000\r\n";
    fake.files["pair.out"].content = "old\r\n";
    const auto result = RunOverFake(fake, request);
    EXPECT_EQ(result.status, 0U) << text;
    EXPECT_EQ(result.standardOutput, text);
    // Between StartUp and the exit, only one write of the whole text goes out; no file call is
    // made.
    const std::vector<std::string> expected = {
        "StartUp", "GetStdOutputHandle", "WriteFile standard output " + std::to_string(text.size()),
        "ExitProcess 0"};
    EXPECT_EQ(fake.log, expected);
    EXPECT_EQ(fake.files["pair.in"].content, "1000\r\n");
    EXPECT_EQ(fake.files["pair.out"].content, "old\r\n");
  }
}

// The text is the whole answer, so a failure to print it must show in the status.
TEST(ProgramTest, AHelpTextThatDoesNotGetOutEndsWithTheNumberOfTheFailure) {
  struct Case {
    const char* name;
    bool usable;
    std::optional<std::uint32_t> failure;
    // Bytes the fake moves per write to standard output: UINT32_MAX leaves writes whole, 0 moves
    // nothing, and 7 splits the text into short pieces that the run must carry through to the end.
    std::uint32_t chunk;
    std::uint32_t status;
  };
  const Case cases[] = {
      {"no standard output", false, std::nullopt, UINT32_MAX, 6},
      {"a broken pipe", true, 232, UINT32_MAX, 232},
      {"a code of 256", true, 256, UINT32_MAX, 255},
      {"a write that moves nothing", true, std::nullopt, 0, 112},
      {"short writes", true, std::nullopt, 7, 0},
  };
  for (const Case& c : cases) {
    FakePlatform fake;
    fake.standardOutputUsable = c.usable;
    fake.standardOutputFailure = c.failure;
    fake.standardOutputChunk = c.chunk;
    const auto result = RunOverFake(fake, CommandLineRequest::kHelp);
    EXPECT_EQ(result.status, c.status) << c.name;
    EXPECT_EQ(result.standardOutput, c.status == 0 ? kUsageText : "") << c.name;
    // No file is created, whatever happens to the printed text.
    EXPECT_TRUE(fake.files.empty()) << c.name;
  }
}

}  // namespace
}  // namespace pair
