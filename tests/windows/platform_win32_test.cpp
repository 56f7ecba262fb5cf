// platform_win32_test.exe: pair::WindowsPlatform, method by method, over the seam of the
// Windows calls, on real files in a scratch directory that it makes and removes. Each case
// plans its failures in-process and checks the answer, the bytes reported, the handle, the
// code GetLastError gives, the calls the layer made, and what a success did to the file.
// Prints each failing case on a line of its own and a summary; exits with 1 when any failed.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>

#include "platform/platform_win32.h"
#include "platform/windows_calls.h"
#include "windows_calls_seam.h"

namespace {

using pair::Handle;
using pair::kInvalidHandle;
namespace seam = pair::windows::seam;

// Bit 29 marks a code as an application's own, so no part of Windows names this one.
constexpr std::uint32_t kUnnamedCode = 0x20000001;
// Cases that plan a failure with code 0 expect this code back instead, and SystemCode turns a
// logged 0 into it too, so a failed call never shows a code of 0.
constexpr std::uint32_t kGeneralFailure = 31;

// SetUp writes this into pair.in before every case: 6 bytes, which is why Read expects 6 bytes and
// the input's SetFileLength case moves to 2.
constexpr std::string_view kInputText = "1000\r\n";
// Written into pair.out before every case, so an open that empties the file (after "") can be told
// from one that failed and left it alone ("old\r\n").
constexpr std::string_view kOldOutputText = "old\r\n";
// 13 bytes: the Write step sends all of them, and kOutputWithCount starts with them, so cutting to
// 5 leaves "46475".
constexpr std::string_view kCountText = "46475828386\r\n";

// Each step is one WindowsPlatform method that Perform calls on a fresh platform.
enum class Step {
  kStartUp,
  kOpenForReading,
  kOpenForWriting,
  kFileType,
  kRead,
  kWrite,
  kSetLength,
  kClose,
  kStandardOutput,
};

// What the step works on. pair.in always holds kInputText, and pair.out kOldOutputText, before a
// case.
enum class Target {
  kInputName,         // pair.in, not opened
  kOutputName,        // pair.out, not opened
  kInput,             // pair.in, opened for reading through the seam
  kOutput,            // pair.out, opened for writing through the seam: empty
  kOutputWithCount,   // the same, after kCountText was written to it
  kMissing,           // a name that no file has
  kDirectory,         // a directory's name
  kNul,               // NUL, the null device, opened for writing through the seam
  // SetUp keeps the reading end in the fixture, so the pipe is still open when GetFileType looks
  // at it.
  kPipe,              // the writing end of an anonymous pipe
  kClosedHandle,      // the value of a handle to pair.out just closed
  kStandardOutput,    // pair.out, opened through the seam, made the standard output
  kNoStandardOutput,  // no standard output: its handle NULL
};

// Answers that stand for a handle whose value is not known before the run.
constexpr std::int64_t kSomeHandle = -2;
// Perform gives this when GetStdOutputHandle returns the very handle the fixture made the standard
// output.
constexpr std::int64_t kTheStandardOutput = -3;
// Outcome's starting answer, so a step that never sets one differs from every case.
constexpr std::int64_t kUnchecked = -4;
// The default expected code: Differences then skips the code check.
constexpr std::uint32_t kAnyCode = 0xFFFFFFFF;
// The code the system gave, as the log's last GetLastError shows it (31 for 0), where Wine and
// Windows differ: Wine gives 87 for a SetEndOfFile on a handle open for reading only.
constexpr std::uint32_t kSystemCode = 0xFFFFFFFE;
// What a layer that never sets the bytes would leave in them.
constexpr std::uint32_t kUntouched = 0xDEADBEEF;

// One row of the table: the step, what it works on, the failures to inject, and the expected
// outcome. Defaults expect success (1) and leave code, log, data, pair.out and position unchecked.
struct Case {
  const char* name = "";
  Step step = Step::kStartUp;
  Target target = Target::kInputName;
  // The failures handed to seam::SetPlan after set-up, "" for none, as "Call:N:code" with an
  // optional ":bytes": N counts that call from 1, so "WriteFile:2:112" in
  // WriteWithTheSecondWriteFailing never fires on the step's single write.
  const char* plan = "";
  // The answer: true (1) or false (0), the file type, kInvalidHandle, kSomeHandle or
  // kTheStandardOutput.
  std::int64_t result = 1;
  // The bytes count is compared only for Read and Write.
  std::uint32_t bytes = 0;
  // Compared with the platform's GetLastError after the step, whether or not the step succeeded.
  std::uint32_t code = kAnyCode;
  // The whole log, in which * stands for any text within a line; nullptr checks none.
  const char* log = nullptr;
  // Read: the bytes reported read; OpenForReading: what the handle reads; Close: whether
  // pair.out can be opened for writing again.
  const char* data = nullptr;
  // pair.out's content and the handle's position afterwards.
  const char* after = nullptr;
  // -1 checks none; otherwise the handle's position after the step, as Fixture::Position reads it.
  std::int64_t position = -1;
  // The length given to SetFileLength; only the kSetLength step uses it. When the move fails, the
  // handle stays at 13, past the 13 bytes written.
  std::uint64_t length = 0;
};

// Each case runs with its own Fixture, and set-up rewrites both files first, so no case depends on
// the ones before it.
constexpr std::array kCases = {
    Case{.name = "StartUpMakesNoCall", .step = Step::kStartUp, .target = Target::kInput, .log = ""},

    Case{
        .name = "OpenForReading",
        .step = Step::kOpenForReading,
        .target = Target::kInputName,
        .result = kSomeHandle,
        .log = "CreateFileA(\"pair.in\", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING) = pair.in\n",
        .data = "1000\r\n"},
    Case{.name = "OpenForReadingAMissingFile",
         .step = Step::kOpenForReading,
         .target = Target::kMissing,
         .result = kInvalidHandle,
         .code = 2,
         .log = "CreateFileA(\"missing.in\", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING) = "
                "INVALID_HANDLE_VALUE (error 2)\nGetLastError() = 2\n"},
    Case{.name = "OpenForReadingFails32",
         .step = Step::kOpenForReading,
         .target = Target::kInputName,
         .plan = "CreateFileA:1:32",
         .result = kInvalidHandle,
         .code = 32,
         .log = "CreateFileA(\"pair.in\", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING) = "
                "INVALID_HANDLE_VALUE (error 32) (INJECTED)\nGetLastError() = 32\n"},
    Case{.name = "OpenForReadingFailsWithCode0",
         .step = Step::kOpenForReading,
         .target = Target::kInputName,
         .plan = "CreateFileA:1:0",
         .result = kInvalidHandle,
         .code = kGeneralFailure,
         .log = "CreateFileA(*) = INVALID_HANDLE_VALUE (error 0) (INJECTED)\nGetLastError() = 0\n"},

    Case{.name = "OpenForWritingEmptiesTheFile",
         .step = Step::kOpenForWriting,
         .target = Target::kOutputName,
         .result = kSomeHandle,
         .log = "CreateFileA(\"pair.out\", GENERIC_WRITE, FILE_SHARE_READ, CREATE_ALWAYS) = "
                "pair.out\n",
         .after = ""},
    Case{
        .name = "OpenForWritingADirectory",
        .step = Step::kOpenForWriting,
        .target = Target::kDirectory,
        .result = kInvalidHandle,
        .code = 5,
        .log = "CreateFileA(\"folder\", *) = INVALID_HANDLE_VALUE (error 5)\nGetLastError() = 5\n"},
    Case{.name = "OpenForWritingFails5LeavesTheFile",
         .step = Step::kOpenForWriting,
         .target = Target::kOutputName,
         .plan = "CreateFileA:1:5",
         .result = kInvalidHandle,
         .code = 5,
         .log = "CreateFileA(\"pair.out\", GENERIC_WRITE, FILE_SHARE_READ, CREATE_ALWAYS) = "
                "INVALID_HANDLE_VALUE (error 5) (INJECTED)\nGetLastError() = 5\n",
         .after = "old\r\n"},
    Case{.name = "OpenForWritingFails1392Whole",
         .step = Step::kOpenForWriting,
         .target = Target::kOutputName,
         .plan = "CreateFileA:1:1392",
         .result = kInvalidHandle,
         .code = 1392},
    Case{.name = "OpenForWritingFailsWithCode0",
         .step = Step::kOpenForWriting,
         .target = Target::kOutputName,
         .plan = "CreateFileA:1:0",
         .result = kInvalidHandle,
         .code = kGeneralFailure},

    Case{.name = "FileTypeOfAFileOnDisk",
         .step = Step::kFileType,
         .target = Target::kOutput,
         .result = 1,
         .log = "GetFileType(pair.out) = 1\n"},
    Case{.name = "FileTypeOfTheNullDevice",
         .step = Step::kFileType,
         .target = Target::kNul,
         .result = 2,
         .log = "GetFileType(NUL) = 2\n"},
    Case{.name = "FileTypeOfAPipe",
         .step = Step::kFileType,
         .target = Target::kPipe,
         .result = 3,
         .log = "GetFileType(handle 0x*) = 3\n"},
    Case{.name = "FileTypeFails6",
         .step = Step::kFileType,
         .target = Target::kOutput,
         .plan = "GetFileType:1:6",
         .result = 0,
         .code = 6,
         .log = "GetFileType(pair.out) = 0 (error 6) (INJECTED)\nGetLastError() = 6\n"},
    Case{.name = "FileTypeFailsWithCode0",
         .step = Step::kFileType,
         .target = Target::kOutput,
         .plan = "GetFileType:1:0",
         .result = 0,
         .code = kGeneralFailure},

    Case{.name = "Read",
         .step = Step::kRead,
         .target = Target::kInput,
         .bytes = 6,
         .log = "ReadFile(pair.in, 128) = TRUE 6\n",
         .data = "1000\r\n"},
    Case{.name = "ReadFails109",
         .step = Step::kRead,
         .target = Target::kInput,
         .plan = "ReadFile:1:109",
         .result = 0,
         .code = 109,
         .log = "ReadFile(pair.in, 128) = FALSE 0 (error 109) (INJECTED)\nGetLastError() = 109\n",
         .data = ""},
    Case{.name = "ReadFails995AfterBytesReportsNone",
         .step = Step::kRead,
         .target = Target::kInput,
         .plan = "ReadFile:1:995:4",
         .result = 0,
         .code = 995,
         .log = "ReadFile(pair.in, 128) = FALSE 4 (error 995) (INJECTED)\nGetLastError() = 995\n",
         .data = ""},
    Case{.name = "ReadFailsWithCode0",
         .step = Step::kRead,
         .target = Target::kInput,
         .plan = "ReadFile:1:0",
         .result = 0,
         .code = kGeneralFailure},
    Case{.name = "ReadFromAFileOpenForWriting",
         .step = Step::kRead,
         .target = Target::kOutput,
         .result = 0,
         .code = 5,
         .log = "ReadFile(pair.out, 128) = FALSE 0 (error 5)\nGetLastError() = 5\n"},

    Case{.name = "Write",
         .step = Step::kWrite,
         .target = Target::kOutput,
         .bytes = 13,
         .log = "WriteFile(pair.out, 13) = TRUE 13\n",
         .after = "46475828386\r\n"},
    Case{.name = "WriteWithTheSecondWriteFailing",
         .step = Step::kWrite,
         .target = Target::kOutput,
         .plan = "WriteFile:2:112",
         .bytes = 13,
         .log = "WriteFile(pair.out, 13) = TRUE 13\n",
         .after = "46475828386\r\n"},
    Case{.name = "WriteFails112",
         .step = Step::kWrite,
         .target = Target::kOutput,
         .plan = "WriteFile:1:112",
         .result = 0,
         .code = 112,
         .log = "WriteFile(pair.out, 13) = FALSE 0 (error 112) (INJECTED)\nGetLastError() = 112\n",
         .after = ""},
    Case{.name = "WriteFails112After5Bytes",
         .step = Step::kWrite,
         .target = Target::kOutput,
         .plan = "WriteFile:1:112:5",
         .result = 0,
         .bytes = 5,
         .code = 112,
         .log = "WriteFile(pair.out, 13) = FALSE 5 (error 112) (INJECTED)\nGetLastError() = 112\n",
         .after = "46475"},
    Case{.name = "WriteFails256SayingMoreThanAsked",
         .step = Step::kWrite,
         .target = Target::kOutput,
         .plan = "WriteFile:1:256:20",
         .result = 0,
         .bytes = 20,
         .code = 256,
         .after = "46475828386\r\n"},
    Case{.name = "WriteFailsWithAnUnnamedCode",
         .step = Step::kWrite,
         .target = Target::kOutput,
         .plan = "WriteFile:1:536870913:1",
         .result = 0,
         .bytes = 1,
         .code = kUnnamedCode,
         .after = "4"},
    Case{.name = "WriteFailsWithCode0",
         .step = Step::kWrite,
         .target = Target::kOutput,
         .plan = "WriteFile:1:0",
         .result = 0,
         .code = kGeneralFailure},
    Case{.name = "WriteToAFileOpenForReading",
         .step = Step::kWrite,
         .target = Target::kInput,
         .result = 0,
         .code = 5,
         .log = "WriteFile(pair.in, 13) = FALSE 0 (error 5)\nGetLastError() = 5\n"},

    Case{.name = "SetFileLengthCutsTheFile",
         .step = Step::kSetLength,
         .target = Target::kOutputWithCount,
         .log = "SetFilePointerEx(pair.out, 5, FILE_BEGIN) = TRUE\nSetEndOfFile(pair.out) = TRUE\n",
         .after = "46475",
         .position = 5,
         .length = 5},
    Case{.name = "SetFileLengthEmptiesTheFile",
         .step = Step::kSetLength,
         .target = Target::kOutputWithCount,
         .after = "",
         .position = 0,
         .length = 0},
    Case{.name = "SetFileLengthFailsToMove6",
         .step = Step::kSetLength,
         .target = Target::kOutputWithCount,
         .plan = "SetFilePointerEx:1:6",
         .result = 0,
         .code = 6,
         .log = "SetFilePointerEx(pair.out, 5, FILE_BEGIN) = FALSE (error 6) (INJECTED)\n"
                "GetLastError() = 6\n",
         .after = "46475828386\r\n",
         .position = 13,
         .length = 5},
    Case{.name = "SetFileLengthFailsToMoveWithCode0",
         .step = Step::kSetLength,
         .target = Target::kOutputWithCount,
         .plan = "SetFilePointerEx:1:0",
         .result = 0,
         .code = kGeneralFailure,
         .length = 5},
    Case{.name = "SetFileLengthFailsToCut38",
         .step = Step::kSetLength,
         .target = Target::kOutputWithCount,
         .plan = "SetEndOfFile:1:38",
         .result = 0,
         .code = 38,
         .log = "SetFilePointerEx(pair.out, 5, FILE_BEGIN) = TRUE\n"
                "SetEndOfFile(pair.out) = FALSE (error 38) (INJECTED)\nGetLastError() = 38\n",
         .after = "46475828386\r\n",
         .position = 5,
         .length = 5},
    Case{.name = "SetFileLengthFailsToCutWithCode0",
         .step = Step::kSetLength,
         .target = Target::kOutputWithCount,
         .plan = "SetEndOfFile:1:0",
         .result = 0,
         .code = kGeneralFailure,
         .length = 5},
    Case{.name = "SetFileLengthOfAFileOpenForReading",
         .step = Step::kSetLength,
         .target = Target::kInput,
         .result = 0,
         .code = kSystemCode,
         .log = "SetFilePointerEx(pair.in, 2, FILE_BEGIN) = TRUE\n"
                "SetEndOfFile(pair.in) = FALSE (error *)\nGetLastError() = *\n",
         .length = 2},

    Case{.name = "CloseReleasesTheFile",
         .step = Step::kClose,
         .target = Target::kOutput,
         .log = "CloseHandle(pair.out) = TRUE\n",
         .data = "released"},
    Case{.name = "CloseFails6",
         .step = Step::kClose,
         .target = Target::kOutput,
         .plan = "CloseHandle:1:6",
         .result = 0,
         .code = 6,
         .log = "CloseHandle(pair.out) = FALSE (error 6) (INJECTED)\nGetLastError() = 6\n"},
    Case{.name = "CloseFailsWithCode0",
         .step = Step::kClose,
         .target = Target::kOutput,
         .plan = "CloseHandle:1:0",
         .result = 0,
         .code = kGeneralFailure},
    Case{.name = "CloseAClosedHandle",
         .step = Step::kClose,
         .target = Target::kClosedHandle,
         .result = 0,
         .code = 6,
         .log = "CloseHandle(handle 0x*) = FALSE (error 6)\nGetLastError() = 6\n"},

    Case{.name = "StandardOutput",
         .step = Step::kStandardOutput,
         .target = Target::kStandardOutput,
         .result = kTheStandardOutput,
         .log = "GetStdHandle(STD_OUTPUT_HANDLE) = stdout\n"},
    Case{.name = "NoStandardOutput",
         .step = Step::kStandardOutput,
         .target = Target::kNoStandardOutput,
         .result = kInvalidHandle,
         .log = "GetStdHandle(STD_OUTPUT_HANDLE) = NULL\n"},
    Case{.name = "StandardOutputFails6",
         .step = Step::kStandardOutput,
         .target = Target::kStandardOutput,
         .plan = "GetStdHandle:1:6",
         .result = kInvalidHandle,
         .code = 6,
         .log = "GetStdHandle(STD_OUTPUT_HANDLE) = INVALID_HANDLE_VALUE (error 6) (INJECTED)\n"
                "GetLastError() = 6\n"},
    Case{.name = "StandardOutputFailsWithCode0",
         .step = Step::kStandardOutput,
         .target = Target::kStandardOutput,
         .plan = "GetStdHandle:1:0",
         .result = kInvalidHandle,
         .code = kGeneralFailure},
};

// The seam refuses a plan that would let a case run without its failure.
struct PlanCase {
  // A plan string given straight to seam::SetPlan.
  const char* plan;
  // Whether SetPlan is expected to accept it.
  bool wellFormed;
};

// As the rows show, a plan is refused for an unknown or miscased call name, a missing field, N of
// 0 or a negative N, a code over 32 bits or written other than in plain decimal, extra fields, a
// byte count on CloseHandle, an empty item, the same call and N twice, GetLastError, and
// ExitProcess.
constexpr std::array kPlans = {
    PlanCase{"", true},
    PlanCase{"WriteFile:1:112:5,SetEndOfFile:1:38", true},
    PlanCase{"ReadFile:3:4294967295:7", true},
    PlanCase{"WriteFile:1:5,WriteFile:2:6", true},
    PlanCase{"WriteFile", false},
    PlanCase{"WriteFile:1", false},
    PlanCase{"WriteFile:0:5", false},
    PlanCase{"WriteFile:1:5:1:2", false},
    PlanCase{"WriteFile:1:4294967296", false},
    PlanCase{"WriteFile:-1:5", false},
    PlanCase{"WriteFile:1:0x10", false},
    PlanCase{"WriteFile: 1:5", false},
    PlanCase{"WriteFile:1:5,", false},
    PlanCase{",WriteFile:1:5", false},
    PlanCase{"WriteFile:1:5,WriteFile:1:6", false},
    PlanCase{"CloseHandle:1:5:1", false},
    PlanCase{"GetLastError:1:5", false},
    PlanCase{"ExitProcess:1:0", false},
    PlanCase{"writefile:1:5", false},
};

// The fixture keeps native HANDLEs and hands the platform their Handle form.
Handle FromNative(HANDLE handle) { return reinterpret_cast<Handle>(handle); }

// NOLINTNEXTLINE(performance-no-int-to-ptr): a Handle holds a HANDLE's value (platform.h).
HANDLE ToNative(Handle handle) { return reinterpret_cast<HANDLE>(handle); }

// `text` as `pattern` gives it, where * stands for any run of characters within a line: the
// last * met takes one character more each time the rest fails to match.
bool Matches(std::string_view pattern, std::string_view text) {
  // Index of the next pattern character to match.
  std::size_t next = 0;
  // Index of the next text character.
  std::size_t at = 0;
  // Position of the last * met, or npos while there is none to fall back on.
  std::size_t star = std::string_view::npos;
  // Where in the text the last *'s run ends so far. For pattern "a*c" and text "abc": the * starts
  // at 1, 'c' fails against 'b', so the * takes the 'b', and 'c' then matches.
  std::size_t starAt = 0;
  while (at < text.size()) {
    if (next < pattern.size() && pattern[next] == '*') {
      star = next++;
      starAt = at;
    } else if (next < pattern.size() && pattern[next] == text[at]) {
      ++next;
      ++at;
    } else if (star != std::string_view::npos && text[starAt] != '\n') {
      next = star + 1;
      at = ++starAt;
    } else {
      // No * to fall back on, or the run would have to take a '\n'.
      return false;
    }
  }
  // Stars left at the end of the pattern match the empty rest of the text.
  while (next < pattern.size() && pattern[next] == '*') {
    ++next;
  }
  return next == pattern.size();
}

// Direct system calls, past the seam, for setting up a case and looking at its files.
bool WriteWholeFile(const char* name, std::string_view content) {
  // Share mode 0 and CREATE_ALWAYS replace the whole file, whatever it held before.
  HANDLE file =
      ::CreateFileA(name, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    return false;
  }
  DWORD written = 0;
  // A short write counts as failure, as does a failed WriteFile.
  const bool wrote = ::WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written,
                                 nullptr) != FALSE &&
                     written == content.size();
  // The close is tried even when the write failed, so no handle is left open.
  return ::CloseHandle(file) != FALSE && wrote;
}

// All a handle gives to reads from where it stands, or "failed N".
std::string ReadAll(HANDLE file) {
  std::string content;
  // Reads go in chunks of 256 until a read brings 0 bytes.
  std::array<char, 256> buffer{};
  while (true) {
    DWORD read = 0;
    if (::ReadFile(file, buffer.data(), buffer.size(), &read, nullptr) == FALSE) {
      // The "failed N" text then differs from any data a case expects, so a failure shows in the
      // report.
      return "failed " + std::to_string(::GetLastError());
    }
    if (read == 0) {
      return content;
    }
    content.append(buffer.data(), read);
  }
}

// A file's whole content, read beside any handle that holds it, or "failed N".
std::string ReadWholeFile(const char* name) {
  // Every share flag is needed because the case's own handle may hold pair.out open for writing.
  HANDLE file =
      ::CreateFileA(name, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    return "failed " + std::to_string(::GetLastError());
  }
  std::string content = ReadAll(file);
  // A failed close is reported as distinct text rather than as the content.
  if (::CloseHandle(file) == FALSE) {
    return "failed to close";
  }
  return content;
}

// What a case works on, and what it must release afterwards.
class Fixture {
 public:
  // Copying and moving are deleted because the destructor closes the handles, and a copy would
  // close them again.
  Fixture() = default;
  Fixture(const Fixture&) = delete;
  Fixture& operator=(const Fixture&) = delete;
  Fixture(Fixture&&) = delete;
  Fixture& operator=(Fixture&&) = delete;

  ~Fixture() {
    // Closed through the seam, so that it forgets their names as well.
    static_cast<void>(seam::SetPlan(""));
    // The plan is cleared first, so a failure a case planned but did not use cannot strike these
    // closes.
    for (HANDLE handle : {handle_, readEnd_, opened_}) {
      // nullptr marks a handle never set or already closed by the step, and INVALID_HANDLE_VALUE
      // marks an open that failed.
      if (handle != nullptr && handle != INVALID_HANDLE_VALUE) {
        static_cast<void>(pair::windows::CloseHandle(handle));
      }
    }
    // Set only after SetStandardOutput succeeded, so a failed replacement restores nothing.
    if (restoreOutput_) {
      static_cast<void>(::SetStdHandle(STD_OUTPUT_HANDLE, savedOutput_));
    }
  }

  // Gives the set-up's failure, or "".
  std::string SetUp(Target target) {
    // Both files are rewritten before every case, so earlier writes, cuts or empties do not carry
    // over.
    if (!WriteWholeFile("pair.in", kInputText) || !WriteWholeFile("pair.out", kOldOutputText)) {
      return "cannot write pair.in and pair.out";
    }
    // The plan is empty while setting up, so the fixture's own opens through the seam cannot meet
    // injected failures; main sets the case's plan only after SetUp.
    static_cast<void>(seam::SetPlan(""));
    switch (target) {
      case Target::kInput:
        name_ = "pair.in";
        // Opened through the seam, so the seam's log names this handle "pair.in" rather than by
        // its value.
        handle_ = pair::windows::CreateFileA(name_, GENERIC_READ, FILE_SHARE_READ, nullptr,
                                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        break;
      case Target::kOutput:
      case Target::kOutputWithCount:
      case Target::kStandardOutput:
        name_ = "pair.out";
        // CREATE_ALWAYS empties pair.out, which is why kOutput starts empty.
        handle_ = pair::windows::CreateFileA(name_, GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                             CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        break;
      // The name-only targets open nothing: the step itself opens the name.
      case Target::kInputName:
        name_ = "pair.in";
        return "";
      case Target::kOutputName:
        name_ = "pair.out";
        return "";
      case Target::kMissing:
        name_ = "missing.in";
        return "";
      case Target::kDirectory:
        name_ = "folder";
        return "";
      case Target::kNul:
        name_ = "NUL";
        handle_ = pair::windows::CreateFileA(name_, GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                             CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        break;
      case Target::kPipe:
        // Made past the seam, so the log knows no name for it and shows "handle 0x*".
        if (::CreatePipe(&readEnd_, &handle_, nullptr, 0) == FALSE) {
          return "CreatePipe failed";
        }
        value_ = FromNative(handle_);
        return "";
      case Target::kClosedHandle: {
        // Share mode 0 and OPEN_EXISTING, then closed at once: value_ keeps a number that no
        // longer names an open handle, while handle_ stays nullptr, so the destructor leaves it
        // alone.
        HANDLE closed = pair::windows::CreateFileA("pair.out", GENERIC_WRITE, 0, nullptr,
                                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (closed == INVALID_HANDLE_VALUE || pair::windows::CloseHandle(closed) == FALSE) {
          return "cannot open and close pair.out";
        }
        value_ = FromNative(closed);
        return "";
      }
      case Target::kNoStandardOutput:
        // A NULL standard output, with value_ left 0.
        return SetStandardOutput(nullptr);
    }
    // Reached only by the targets that break out of the switch after opening a handle.
    if (handle_ == INVALID_HANDLE_VALUE) {
      return std::string("cannot open ") + name_;
    }
    value_ = FromNative(handle_);
    if (target == Target::kOutputWithCount) {
      DWORD written = 0;
      // Written past the seam, so no planned failure or seam call touches the set-up's write.
      if (::WriteFile(handle_, kCountText.data(), kCountText.size(), &written, nullptr) == FALSE ||
          written != kCountText.size()) {
        return "cannot write the count";
      }
    }
    // The standard output is replaced only once the file is open, and SetStandardOutput saves the
    // old one for the destructor.
    if (target == Target::kStandardOutput) {
      return SetStandardOutput(handle_);
    }
    return "";
  }

  [[nodiscard]] const char* Name() const { return name_; }
  [[nodiscard]] Handle Value() const { return value_; }

  // The position of the case's handle, or -1 when it cannot be had.
  [[nodiscard]] std::int64_t Position() const {
    LARGE_INTEGER position{};
    if (::SetFilePointerEx(handle_, LARGE_INTEGER{}, &position, FILE_CURRENT) == FALSE) {
      return -1;
    }
    return position.QuadPart;
  }

  // A handle a step opened, closed with the rest.
  void Adopt(Handle handle) {
    if (handle != kInvalidHandle) {
      opened_ = ToNative(handle);
    }
  }

  // A handle the step itself closed.
  void Forget() { handle_ = nullptr; }

 private:
  std::string SetStandardOutput(HANDLE handle) {
    // The old standard output is saved before it is replaced, so the destructor can put it back.
    savedOutput_ = ::GetStdHandle(STD_OUTPUT_HANDLE);
    if (::SetStdHandle(STD_OUTPUT_HANDLE, handle) == FALSE) {
      return "SetStdHandle failed";
    }
    restoreOutput_ = true;
    return "";
  }

  // The name the step opens and the seam shows in its log.
  const char* name_ = "";
  // The case's native handle, or the pipe's writing end.
  HANDLE handle_ = nullptr;
  // The pipe's reading end, kept only so the destructor closes it.
  HANDLE readEnd_ = nullptr;
  // A handle opened by an open step.
  HANDLE opened_ = nullptr;
  // The Handle form given to the platform; for kClosedHandle it is the stale value.
  Handle value_ = 0;
  HANDLE savedOutput_ = nullptr;
  bool restoreOutput_ = false;
};

// Each field is compared with the Case field of the same name.
struct Outcome {
  std::int64_t result = kUnchecked;
  std::uint32_t bytes = 0;
  std::uint32_t code = 0;
  std::string log;
  std::string data;
  std::string after;
  std::int64_t position = -1;
};

// Runs the case's step on a fresh WindowsPlatform, so that no code is left from before.
Outcome Perform(const Case& test, Fixture& fixture) {
  pair::WindowsPlatform platform;
  Outcome outcome;
  // 128 bytes, which is why read logs show "ReadFile(pair.in, 128)".
  std::array<std::uint8_t, 128> buffer{};
  // Starts as kUntouched, so a layer that leaves the count unset shows that value rather than the
  // 0 that failing cases expect.
  std::uint32_t bytes = kUntouched;
  switch (test.step) {
    case Step::kStartUp:
      platform.StartUp();
      outcome.result = 1;
      break;
    case Step::kOpenForReading:
    case Step::kOpenForWriting: {
      const Handle handle = test.step == Step::kOpenForReading
                                ? platform.CreateFileForReading(fixture.Name())
                                : platform.CreateFileForWriting(fixture.Name());
      fixture.Adopt(handle);
      // An invalid or 0 handle is kept as it is so it can differ from the expected answer; any
      // other value becomes kSomeHandle, since its number is not known before the run.
      outcome.result = handle == kInvalidHandle || handle == 0 ? handle : kSomeHandle;
      // Reading through the new handle checks that it really opened pair.in.
      if (handle != kInvalidHandle && test.step == Step::kOpenForReading) {
        outcome.data = ReadAll(ToNative(handle));
      }
      break;
    }
    case Step::kFileType:
      outcome.result = static_cast<std::int64_t>(platform.GetFileType(fixture.Value()));
      break;
    case Step::kRead:
      outcome.result =
          platform.ReadFile(fixture.Value(), buffer.data(), buffer.size(), bytes) ? 1 : 0;
      outcome.bytes = bytes;
      // The min keeps the copy inside the buffer when the reported count exceeds 128, kUntouched
      // included.
      outcome.data.assign(reinterpret_cast<const char*>(buffer.data()),
                          std::min<std::size_t>(bytes, buffer.size()));
      break;
    case Step::kWrite:
      outcome.result = platform.WriteFile(fixture.Value(),
                                          reinterpret_cast<const std::uint8_t*>(kCountText.data()),
                                          kCountText.size(), bytes)
                           ? 1
                           : 0;
      outcome.bytes = bytes;
      break;
    case Step::kSetLength:
      // On kOutputWithCount a length of 5 keeps "46475" and leaves the handle at 5.
      outcome.result = platform.SetFileLength(fixture.Value(), test.length) ? 1 : 0;
      break;
    case Step::kClose:
      outcome.result = platform.CloseHandle(fixture.Value()) ? 1 : 0;
      // Only a successful close is forgotten; after a failed one the fixture still closes the
      // handle.
      if (outcome.result == 1) {
        fixture.Forget();
        // Closed for real, pair.out no longer refuses another writer.
        HANDLE again = ::CreateFileA("pair.out", GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                     OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        // "held: error N" when pair.out still refuses another writer.
        outcome.data = again != INVALID_HANDLE_VALUE
                           ? "released"
                           : "held: error " + std::to_string(::GetLastError());
        // A failed close of the check handle replaces the answer, so it cannot pass as "released".
        if (again != INVALID_HANDLE_VALUE && ::CloseHandle(again) == FALSE) {
          outcome.data = "cannot close pair.out again";
        }
      }
      break;
    case Step::kStandardOutput: {
      const Handle handle = platform.GetStdOutputHandle();
      // A handle of 0 never counts as the standard output, so a NULL output with value_ 0 is not
      // taken for a match.
      outcome.result = handle == fixture.Value() && handle != 0 ? kTheStandardOutput : handle;
      break;
    }
  }
  // Read after every step, even a successful one; cases that leave code as kAnyCode ignore it.
  outcome.code = platform.GetLastError();
  outcome.log = seam::Log();
  // pair.out and the position are read only when the case checks them.
  if (test.after != nullptr) {
    outcome.after = ReadWholeFile("pair.out");
  }
  if (test.position >= 0) {
    outcome.position = fixture.Position();
  }
  return outcome;
}

// Bytes as C would write them, so that a line end or a zero byte shows in a one-line report.
std::string Shown(std::string_view text) {
  // A byte outside 32..126 becomes \x and two hex digits: 200 is 12*16+8, so "\xc8".
  constexpr std::string_view kDigits = "0123456789abcdef";
  std::string shown = "\"";
  for (const char next : text) {
    const auto byte = static_cast<unsigned char>(next);
    if (next == '\n') {
      shown += "\\n";
    } else if (next == '\r') {
      shown += "\\r";
    } else if (byte < 32 || byte > 126) {
      shown += "\\x";
      shown += kDigits[byte / 16];
      shown += kDigits[byte % 16];
    } else {
      shown += next;
    }
  }
  return shown + "\"";
}

// The code the last GetLastError of the log gave, 31 for 0, or kAnyCode when there is none.
std::uint32_t SystemCode(std::string_view log) {
  constexpr std::string_view kCall = "GetLastError() = ";
  // The last GetLastError line counts, so a log with several takes the final one.
  const std::size_t start = log.rfind(kCall);
  if (start == std::string_view::npos) {
    return kAnyCode;
  }
  std::uint32_t code = 0;
  for (std::size_t next = start + kCall.size(); next < log.size() && log[next] != '\n'; ++next) {
    // Reads the decimal digits up to the line end: "GetLastError() = 87\n" gives 87.
    code = code * 10 + static_cast<std::uint32_t>(log[next] - '0');
  }
  // A logged 0 becomes kGeneralFailure, matching the cases that plan code 0.
  return code != 0 ? code : kGeneralFailure;
}

// Every way the outcome differs from the case, or "".
std::string Differences(const Case& test, const Outcome& outcome) {
  std::string found;
  // Joins each difference to the others with "; ", on the one report line.
  const auto differ = [&](const char* what, const std::string& got, const std::string& wanted) {
    found += std::string(found.empty() ? "" : "; ") + what + " " + got + ", not " + wanted;
  };
  if (outcome.result != test.result) {
    differ("answer", std::to_string(outcome.result), std::to_string(test.result));
  }
  // Only Read and Write report a byte count.
  if (test.step == Step::kRead || test.step == Step::kWrite) {
    if (outcome.bytes != test.bytes) {
      differ("bytes", std::to_string(outcome.bytes), std::to_string(test.bytes));
    }
  }
  // kSystemCode takes the expected code from the log, where Wine and Windows give different codes.
  const std::uint32_t code = test.code == kSystemCode ? SystemCode(outcome.log) : test.code;
  if (test.code == kSystemCode && code == kAnyCode) {
    // A case that expects the system's code fails when the log has no GetLastError line to take it
    // from.
    differ("code", std::to_string(outcome.code), "the system's, which the log does not show");
  } else if (test.code != kAnyCode && outcome.code != code) {
    differ("code", std::to_string(outcome.code), std::to_string(code));
  }
  // The whole log must match, with * standing for any text within a line.
  if (test.log != nullptr && !Matches(test.log, outcome.log)) {
    differ("log", Shown(outcome.log), Shown(test.log));
  }
  if (test.data != nullptr && outcome.data != test.data) {
    differ("data", Shown(outcome.data), Shown(test.data));
  }
  if (test.after != nullptr && outcome.after != test.after) {
    differ("pair.out", Shown(outcome.after), Shown(test.after));
  }
  if (test.position >= 0 && outcome.position != test.position) {
    differ("position", std::to_string(outcome.position), std::to_string(test.position));
  }
  return found;
}

// The scratch directory, made empty in the system's temporary directory and removed with all
// that the cases left in it; it is the current directory meanwhile.
class ScratchDirectory {
 public:
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;
  ScratchDirectory(ScratchDirectory&&) = delete;
  ScratchDirectory& operator=(ScratchDirectory&&) = delete;

  ScratchDirectory() {
    std::array<char, MAX_PATH + 1> temporary{};
    // A length of 0 means failure, and a length at or over the buffer size means the path did not
    // fit.
    const DWORD length = ::GetTempPathA(temporary.size(), temporary.data());
    if (length == 0 || length >= temporary.size()) {
      return;
    }
    parent_.assign(temporary.data(), length);
    // The process id keeps runs that overlap from sharing a directory.
    path_ = parent_ + "platform_win32_test." + std::to_string(::GetCurrentProcessId());
    // On any failure Ready stays false, but path_ is already set, so the destructor still tries to
    // remove what was made.
    if (::CreateDirectoryA(path_.c_str(), nullptr) == FALSE ||
        ::SetCurrentDirectoryA(path_.c_str()) == FALSE ||
        ::CreateDirectoryA("folder", nullptr) == FALSE) {
      return;
    }
    ready_ = true;
  }

  ~ScratchDirectory() { static_cast<void>(Remove()); }

  [[nodiscard]] bool Ready() const { return ready_; }
  [[nodiscard]] const std::string& Path() const { return path_; }

  // Gives false when anything of it is left.
  bool Remove() {
    // Nothing was made, or Remove already ran: the destructor's second call ends here.
    if (path_.empty()) {
      return true;
    }
    // The directory must stop being the current one before it can be removed.
    bool removed = ::SetCurrentDirectoryA(parent_.c_str()) != FALSE;
    for (const char* name : {"pair.in", "pair.out"}) {
      const std::string file = path_ + "\\" + name;
      // The new call comes before && removed, so an earlier failure never skips a delete; a file
      // that does not exist counts as removed.
      removed =
          (::DeleteFileA(file.c_str()) != FALSE || ::GetLastError() == ERROR_FILE_NOT_FOUND) &&
          removed;
    }
    const std::string folder = path_ + "\\folder";
    removed = ::RemoveDirectoryA(folder.c_str()) != FALSE && removed;
    removed = ::RemoveDirectoryA(path_.c_str()) != FALSE && removed;
    // Cleared so the destructor does not try again after main's call.
    path_.clear();
    return removed;
  }

 private:
  std::string parent_;
  std::string path_;
  bool ready_ = false;
};

}  // namespace

int main() {
  int failures = 0;
  int cases = 0;
  // Every check counts as a case, and only a failing one prints a line.
  const auto report = [&](const std::string& name, const std::string& differences) {
    ++cases;
    if (!differences.empty()) {
      ++failures;
      std::printf("FAILED %s: %s\n", name.c_str(), differences.c_str());
    }
  };

  // Plans are checked first: they need no files and no scratch directory.
  for (const PlanCase& plan : kPlans) {
    const bool accepted = seam::SetPlan(plan.plan);
    // A mismatch shows which way SetPlan erred: it accepted a bad plan or refused a good one.
    report(std::string("Plan ") + Shown(plan.plan), accepted == plan.wellFormed ? ""
                                                    : accepted                  ? "accepted"
                                                                                : "refused");
  }

  ScratchDirectory scratch;
  if (!scratch.Ready()) {
    // The error is whichever the last failing call in the constructor left.
    std::printf("FAILED the scratch directory %s cannot be made: error %lu\n",
                scratch.Path().c_str(), ::GetLastError());
    return 1;
  }
  for (const Case& test : kCases) {
    // The fixture is destroyed at the end of each pass, so handles and the standard output are
    // restored before the next case.
    Fixture fixture;
    const std::string setUpFailure = fixture.SetUp(test.target);
    if (!setUpFailure.empty()) {
      report(test.name, "set-up: " + setUpFailure);
      continue;
    }
    // The plan is set only after set-up, so it strikes only the step's own calls.
    if (!seam::SetPlan(test.plan)) {
      report(test.name, std::string("the plan ") + test.plan + " is refused");
      continue;
    }
    report(test.name, Differences(test, Perform(test, fixture)));
  }
  // Removing the scratch directory counts as a case of its own.
  if (!scratch.Remove()) {
    report("RemoveTheScratchDirectory", "something is left of it");
  }

  std::printf("platform_win32_test: %d cases, %d failed\n", cases, failures);
  // Exits with 1 when any case failed.
  return failures == 0 ? 0 : 1;
}
