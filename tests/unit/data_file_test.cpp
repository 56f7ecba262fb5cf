#include "datafiles/data_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "datafiles/pending_io_error.h"
#include "fake/fake_platform.h"
#include "fuzz/number_reader_input.h"
#include "references/number_syntax.h"

namespace pair {
namespace {

using State = DataFile::State;
using testing::FakeFile;
using testing::FakePlatform;

class DataFileTest : public ::testing::Test {
 protected:
  // Each test stands for a fresh process, whose pending code starts at 0.
  void SetUp() override { PendingIoError = 0; }

  [[nodiscard]] std::size_t Calls(const std::string& prefix) const {
    return static_cast<std::size_t>(
        std::count_if(fake.log.begin(), fake.log.end(),
                      [&](const std::string& line) { return line.rfind(prefix, 0) == 0; }));
  }

  FakePlatform fake;
  DataFile file{fake};
};

// Reading the limit: the number syntax, blanks, byte 26, and whole words.
struct ReadCase {
  std::string content;
  std::int32_t value;
  std::int32_t code;
};

const std::string kZeros34(34, '0');

std::vector<ReadCase> ReadCases() {
  std::vector<ReadCase> cases = {
      {"", 0, 0},
      {" \r\n\t \r\n", 0, 0},
      {"7", 7, 0},
      {"  7\r\n", 7, 0},
      {"\r\n\r\n12 34", 12, 0},
      {"+5", 5, 0},
      {"-3", -3, 0},
      {"+0", 0, 0},
      {"-0", 0, 0},
      {"00", 0, 0},
      {"0", 0, 0},
      {"007", 7, 0},
      {"00000000002147483647", 2147483647, 0},
      {"2147483647", 2147483647, 0},
      {"-2147483648", INT32_MIN, 0},
      {"2147483648", 0, 106},
      {"-2147483649", 0, 106},
      {"9999999999", 0, 106},
      {"$1F", 31, 0},
      {"0x1F", 31, 0},
      {"0X1f", 31, 0},
      {"x1F", 31, 0},
      {"X1f", 31, 0},
      {"+$1F", 31, 0},
      {"-x1F", -31, 0},
      {"-$10", -16, 0},
      {"-0x10", -16, 0},
      {"0x0", 0, 0},
      {"$7FFFFFFF", 2147483647, 0},
      {"$80000000", INT32_MIN, 0},
      {"-$80000000", INT32_MIN, 0},
      {"$FFFFFFFF", -1, 0},
      {"$0FFFFFFFF", -1, 0},
      {"-$FFFFFFFF", 1, 0},
      {"$100000000", 0, 106},
      {"7\x1a"
       "8",
       7, 0},
      {"\x1a"
       "7",
       0, 0},
      {"\t7", 7, 0},
      {std::string("\0"
                   "7",
                   2),
       7, 0},
      {"\x1b"
       "7",
       7, 0},
      {std::string("7\0"
                   "8",
                   3),
       7, 0},
      {"\xa0"
       "7",
       0, 106},
      {"7\xa0", 0, 106},
      // What Windows editors and shells may put first: a UTF-8 byte order mark, and UTF-16.
      {"\xef\xbb\xbf"
       "1000\r\n",
       0, 106},
      {std::string{'\xff', '\xfe', '1', '\0', '0', '\0', '0', '\0', '0', '\0', '\r', '\0', '\n',
                   '\0'},
       0, 106},
      {std::string(300, ' ') + "9", 9, 0},
      // Words are read whole, however long: leading zeros cost nothing, and no tail escapes.
      {kZeros34 + "5", 5, 0},
      {std::string(31, '0') + "5", 5, 0},
      {"1" + std::string(31, '0') + "5", 0, 106},
      {std::string(30, '0') + "1abc", 0, 106},
      {std::string(1000, '0') + "42 x", 42, 0},
      {"$" + std::string(200, '0') + "FFFFFFFF", -1, 0},
      {"-" + std::string(500, '0') + "2147483648", INT32_MIN, 0},
  };
  for (const char* invalid :
       {"12abc", "abc", "1.5", "1e3", "5-", "--5", "+-5", "$-5", "0$5",  "$g", "+",
        "-",     "$",   "x",   "0x",  "0X", "-$",  "+x",  "1x",  "0x1g", "$$1"}) {
    cases.push_back({invalid, 0, 106});
  }
  return cases;
}

TEST_F(DataFileTest, ReadsTheFirstWordAsANumber) {
  for (const ReadCase& c : ReadCases()) {
    // The same answer whatever sizes the reads come in.
    for (const std::uint32_t chunk : {128U, 1U, 3U, 7U}) {
      PendingIoError = 0;
      fake.files["pair.in"].content = c.content;
      fake.readChunk = chunk;
      file.BindFile("pair.in");
      file.OpenForReading();
      const std::int32_t value = file.ReadInteger();
      EXPECT_EQ(PendingIoError, c.code) << '"' << c.content << "\" in reads of " << chunk;
      if (c.code == 0) {
        EXPECT_EQ(value, c.value) << '"' << c.content << "\" in reads of " << chunk;
      }
      file.CloseFile();
    }
  }
}

// What a word of the table looks like in a failure message: printable bytes as they are, the
// others as \xNN, and a long word cut short.
std::string Shown(const std::string& content) {
  std::string shown;
  for (const char character : content.substr(0, 40)) {
    const auto byte = static_cast<unsigned char>(character);
    if (byte >= 32 && byte < 127 && byte != '\\') {
      shown += character;
    } else {
      static constexpr char kHex[] = "0123456789abcdef";
      shown += {'\\', 'x', kHex[byte / 16], kHex[byte % 16]};
    }
  }
  return '"' + shown +
         (content.size() > 40 ? "\"... (" + std::to_string(content.size()) + " bytes)" : "\"");
}

// The plain reference that the number reader's fuzzer checks against gives each row of the
// table too, so that a new row holds it to the same rule before any fuzzing.
TEST(NumberSyntaxReference, GivesEachReadCase) {
  for (const ReadCase& c : ReadCases()) {
    const reference::WordValue word = reference::ReadInteger(c.content);
    EXPECT_EQ(word.code, c.code) << Shown(c.content);
    if (c.code == 0) {
      EXPECT_EQ(word.value, c.value) << Shown(c.content);
    }
  }
}

// The number reader's fuzzer starts from each word of the table above, each once, behind the
// header of split sizes that byte 0 gives the length of (tests/fuzz/make_seed_corpus.py
// writes them), and from no other word.
TEST(NumberReaderSeedCorpus, HoldsEachWordOfTheReadCases) {
  std::multiset<std::string> words;
  for (const ReadCase& c : ReadCases()) {
    words.insert(c.content);
  }
  std::multiset<std::string> seeds;
  for (const std::filesystem::directory_entry& entry :
       std::filesystem::directory_iterator(PAIR_SEED_CORPUS)) {
    std::ifstream file(entry.path(), std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    ASSERT_FALSE(bytes.empty()) << entry.path();
    const std::size_t header = 1 + testing::SplitSizeCount(static_cast<std::uint8_t>(bytes[0]));
    ASSERT_GE(bytes.size(), header) << entry.path();
    seeds.insert(bytes.substr(header));
  }
  for (const std::string& word : words) {
    EXPECT_EQ(seeds.count(word), words.count(word))
        << Shown(word) << ": a row of ReadCases() whose seed is missing or doubled; add it to "
        << "CONTENTS in tests/fuzz/make_seed_corpus.py and run it";
  }
  for (const std::string& seed : seeds) {
    EXPECT_EQ(words.count(seed), 1U)
        << Shown(seed) << ": a seed that is no row of ReadCases(); take it out of CONTENTS in "
        << "tests/fuzz/make_seed_corpus.py and run it";
  }
}

TEST_F(DataFileTest, ReadsOnlyAsFarAsTheWordAndTheByteAfterIt) {
  fake.files["pair.in"].content = "12 " + std::string(1 << 20, 'z');
  file.BindFile("pair.in");
  file.OpenForReading();
  EXPECT_EQ(file.ReadInteger(), 12);
  EXPECT_EQ(Calls("ReadFile"), 1U);
  EXPECT_EQ(fake.log.back(), "ReadFile 128");

  // A word that fills the buffer exactly needs one more read, to see where it ends.
  fake.log.clear();
  fake.files["pair.in"].content = std::string(127, ' ') + "8";
  file.BindFile("pair.in");
  file.OpenForReading();
  EXPECT_EQ(file.ReadInteger(), 8);
  EXPECT_EQ(Calls("ReadFile"), 2U);
  EXPECT_EQ(PendingIoError, 0);
}

TEST_F(DataFileTest, AnEndedFileIsNotReadAgain) {
  fake.files["pair.in"].content = "";
  file.BindFile("pair.in");
  file.OpenForReading();
  EXPECT_EQ(file.ReadInteger(), 0);
  EXPECT_EQ(file.ReadInteger(), 0);
  EXPECT_EQ(Calls("ReadFile"), 1U);
  EXPECT_EQ(PendingIoError, 0);
}

TEST_F(DataFileTest, AnInvalidWordLeavesTheRecordRightAfterIt) {
  fake.files["pair.in"].content = "abc 7";
  file.BindFile("pair.in");
  file.OpenForReading();
  file.ReadInteger();
  EXPECT_EQ(PendingIoError, 106);
  EXPECT_EQ(file.state(), State::kOpenForReading);
  EXPECT_EQ(file.ReadInteger(), 7);
}

// The calls of opening and reading: CreateFileForReading is call 0, the reads follow.
struct ReadFailureCase {
  std::string content;
  std::uint32_t chunk;
  std::size_t failingCall;
  std::uint32_t code;
  std::int32_t value;
  std::int32_t pending;
};

TEST_F(DataFileTest, AFailedReadGivesWhatWasGatheredAndTheCode) {
  const ReadFailureCase cases[] = {
      {"12345", 128, 1, 5, 0, 5},        // before the word: 0 and the code
      {"12345", 2, 2, 5, 12, 5},         // inside the word: the digits so far
      {"1x345", 2, 2, 5, 0, 106},        // inside a word that is not a number: 106 instead
      {"12345", 2, 2, 109, 12, 0},       // a broken pipe is the end of the file
      {"12345", 128, 1, 109, 0, 0},      // even before the word
      {"  12345", 2, 1, 1392, 0, 1392},  // the code is kept whole
  };
  for (const ReadFailureCase& c : cases) {
    PendingIoError = 0;
    fake.failableCalls = 0;
    fake.failure = FakePlatform::Failure{c.failingCall, c.code};
    fake.files["pair.in"].content = c.content;
    fake.readChunk = c.chunk;
    file.BindFile("pair.in");
    file.OpenForReading();
    const std::int32_t value = file.ReadInteger();
    EXPECT_EQ(PendingIoError, c.pending) << c.content << " failing call " << c.failingCall;
    if (c.pending != 106) {
      EXPECT_EQ(value, c.value) << c.content << " failing call " << c.failingCall;
    }
    EXPECT_EQ(file.state(), State::kOpenForReading);
  }
}

TEST_F(DataFileTest, AFailedOpenLeavesTheRecordClosedAndBound) {
  struct OpenCase {
    bool forWriting;
    FakeFile existing;
    std::int32_t code;
  };
  const OpenCase cases[] = {
      {false, {.content = "", .isDirectory = true}, 5},
      {false, {.content = "9", .heldByOther = true}, 32},
      {true, {.content = "old", .isDirectory = true}, 5},
      {true, {.content = "old", .readOnly = true}, 5},
      {true, {.content = "old", .heldByOther = true}, 32},
  };
  for (const OpenCase& c : cases) {
    PendingIoError = 0;
    fake.files["data"] = c.existing;
    file.BindFile("data");
    if (c.forWriting) {
      file.OpenForWriting();
    } else {
      file.OpenForReading();
    }
    EXPECT_EQ(PendingIoError, c.code);
    EXPECT_EQ(file.state(), State::kClosed);
    EXPECT_EQ(fake.files["data"].content, c.existing.content);
    // Still bound: once the obstacle is gone the same record opens.
    fake.files["data"] = {.content = "4"};
    PendingIoError = 0;
    if (c.forWriting) {
      file.OpenForWriting();
    } else {
      file.OpenForReading();
    }
    EXPECT_EQ(PendingIoError, 0);
    file.CloseFile();
  }

  PendingIoError = 0;
  file.BindFile("missing");
  file.OpenForReading();
  EXPECT_EQ(PendingIoError, 2);
  EXPECT_EQ(fake.files.count("missing"), 0U);
  EXPECT_EQ(fake.OpenHandles(), 0U);
}

// The name the platform is given: the bound one whole up to 259 characters, its first 259
// beyond them, and a shorter name bound after a long one whole, with nothing of the long one.
TEST_F(DataFileTest, ABoundNameKeepsAtMostItsFirst259Characters) {
  const std::string longest(DataFile::kNameSize - 1, 'n');
  struct NameCase {
    std::string bound;
    std::string given;
  };
  const NameCase cases[] = {
      {longest.substr(1), longest.substr(1)},
      {longest, longest},
      {longest + "x", longest},
      {longest + std::string(300, 'x'), longest},
      {"pair.out", "pair.out"},
  };
  for (const NameCase& c : cases) {
    fake.log.clear();
    file.BindFile(c.bound.c_str());
    file.OpenForWriting();
    ASSERT_FALSE(fake.log.empty());
    const std::string prefix = "CreateFileForWriting ";
    ASSERT_EQ(fake.log.front().rfind(prefix, 0), 0U) << fake.log.front();
    const std::string given = fake.log.front().substr(prefix.size());
    EXPECT_EQ(given.size(), c.given.size()) << "a name of " << c.bound.size() << " characters";
    EXPECT_EQ(given, c.given) << "a name of " << c.bound.size() << " characters";
    file.CloseFile();
  }
  EXPECT_EQ(PendingIoError, 0);
}

// Writes `value` with `width`, a line end, and closes; gives what the file then holds.
std::string WriteAndClose(DataFile& file, FakePlatform& fake, std::int64_t value,
                          std::int32_t width) {
  file.BindFile("pair.out");
  file.OpenForWriting();
  file.WriteInteger(value, width).WriteLineEnd();
  file.CloseFile();
  return fake.files["pair.out"].content;
}

TEST_F(DataFileTest, WritesTheDecimalTextAfterTheSpacesTheWidthAsksFor) {
  struct WriteCase {
    std::int64_t value;
    std::int32_t width;
    std::string content;
    // The write-outs to a disk file, each with the step that made it: the buffer goes out the
    // moment its 128th byte goes in, and the rest at the close.
    std::vector<std::string> writes;
  };
  const std::string count = "46475828386\r\n";
  const WriteCase cases[] = {
      {0, 0, "0\r\n", {"close 3"}},
      {5, 0, "5\r\n", {"close 3"}},
      {1000000, 0, "1000000\r\n", {"close 9"}},
      {-7, 0, "-7\r\n", {"close 4"}},
      {-2147483648LL, 0, "-2147483648\r\n", {"close 13"}},
      {2147483647, 0, "2147483647\r\n", {"close 12"}},
      {46475828386, 0, count, {"close 13"}},
      {-7, 5, "   -7\r\n", {"close 7"}},
      {-7, 2, "-7\r\n", {"close 4"}},
      {-7, -3, "-7\r\n", {"close 4"}},
      {5, 300, std::string(299, ' ') + "5\r\n", {"number 128", "number 128", "close 46"}},
      // The text ends exactly at byte 128: it goes out with the number, the line end at the
      // close. One byte further, and the last digit waits for the close with the line end.
      {5, 128, std::string(127, ' ') + "5\r\n", {"number 128", "close 2"}},
      {46475828386, 128, std::string(117, ' ') + count, {"number 128", "close 2"}},
      {46475828386, 129, std::string(118, ' ') + count, {"number 128", "close 3"}},
      {5, 127, std::string(126, ' ') + "5\r\n", {"line end 128", "close 1"}},
  };
  for (const WriteCase& c : cases) {
    fake.files["pair.out"].content = "an older and longer content";
    std::vector<std::string> writes;
    const auto step = [&](const char* name, auto operation) {
      fake.log.clear();
      operation();
      for (const std::string& line : fake.log) {
        if (line.rfind("WriteFile ", 0) == 0) {
          writes.push_back(name + line.substr(9));
        }
      }
    };
    file.BindFile("pair.out");
    file.OpenForWriting();
    step("number", [&] { file.WriteInteger(c.value, c.width); });
    step("line end", [&] { file.WriteLineEnd(); });
    step("close", [&] { file.CloseFile(); });
    EXPECT_EQ(fake.files["pair.out"].content, c.content) << c.value << " width " << c.width;
    EXPECT_EQ(writes, c.writes) << c.value << " width " << c.width;
    EXPECT_EQ(PendingIoError, 0);
  }
}

TEST_F(DataFileTest, TheBufferGoesOutAtIts128thByteAndOnClose) {
  file.BindFile("pair.out");
  file.OpenForWriting();
  file.WriteInteger(5, 127);
  EXPECT_EQ(Calls("WriteFile"), 0U);  // 127 bytes stay in the buffer
  file.WriteLineEnd();
  EXPECT_EQ(Calls("WriteFile"), 1U);  // the CR was the 128th
  EXPECT_EQ(fake.log.back(), "WriteFile 128");
  file.CloseFile();
  EXPECT_EQ(fake.log[fake.log.size() - 2], "WriteFile 1");
  EXPECT_EQ(fake.files["pair.out"].content, std::string(126, ' ') + "5\r\n");

  // A short line on a disk file waits for the close: one write-out for the whole content.
  fake.log.clear();
  EXPECT_EQ(WriteAndClose(file, fake, -2147483648LL, 0), "-2147483648\r\n");
  EXPECT_EQ(Calls("WriteFile"), 1U);
  EXPECT_EQ(fake.log[fake.log.size() - 2], "WriteFile 13");
}

TEST_F(DataFileTest, ACharacterDeviceGetsEachLineAtItsEnd) {
  fake.files["console"].type = FileType::kChar;
  file.BindFile("console");
  file.OpenForWriting();
  file.WriteInteger(42, 0);
  EXPECT_EQ(Calls("WriteFile"), 0U);
  file.WriteLineEnd();
  EXPECT_EQ(fake.log.back(), "WriteFile 4");
  file.CloseFile();
  EXPECT_EQ(Calls("WriteFile"), 1U);  // nothing was left for the close
  EXPECT_EQ(fake.files["console"].content, "42\r\n");
}

TEST_F(DataFileTest, AnUnknownFileTypeClosesTheNewFileWith105) {
  fake.files["pair.out"].content = "old";
  fake.failure = FakePlatform::Failure{1, 0};  // GetFileType, after CreateFileForWriting
  file.BindFile("pair.out");
  file.OpenForWriting();
  EXPECT_EQ(PendingIoError, 105);
  EXPECT_EQ(file.state(), State::kClosed);
  EXPECT_EQ(fake.OpenHandles(), 0U);
  EXPECT_EQ(fake.files["pair.out"].content, "");  // truncated
}

TEST_F(DataFileTest, AFailedWriteOutDropsTheBufferAndTheRestOfTheAppend) {
  // Calls: CreateFileForWriting 0, GetFileType 1, then the write-out at the 128th byte.
  fake.failure = FakePlatform::Failure{2, 112};
  file.BindFile("pair.out");
  file.OpenForWriting();
  file.WriteInteger(5, 200);
  EXPECT_EQ(PendingIoError, 112);
  EXPECT_EQ(file.state(), State::kOpenForWriting);
  // The spaces after the failed run were left out; only the text followed.
  file.CloseFile();
  EXPECT_EQ(fake.files["pair.out"].content, "5");
}

// The spaces go in in runs of 64, and stop after a run that leaves a code pending: with one
// already pending, a width of 300 adds one run before the text.
TEST_F(DataFileTest, APendingCodeStopsTheSpacesAfterOneRunOf64) {
  fake.failure = FakePlatform::Failure{2, 112};  // the write-out at the 128th byte
  file.BindFile("pair.out");
  file.OpenForWriting();
  file.WriteInteger(5, 200);
  ASSERT_EQ(PendingIoError, 112);
  file.WriteInteger(7, 300);
  file.CloseFile();
  EXPECT_EQ(PendingIoError, 112);
  EXPECT_EQ(fake.files["pair.out"].content, "5" + std::string(64, ' ') + "7");
}

TEST_F(DataFileTest, AFailedWriteOutAtCloseKeepsTheRecordOpenForWriting) {
  fake.failure = FakePlatform::Failure{2, 112};
  file.BindFile("pair.out");
  file.OpenForWriting();
  file.WriteInteger(7, 0).WriteLineEnd();
  file.CloseFile();
  EXPECT_EQ(PendingIoError, 112);
  EXPECT_EQ(file.state(), State::kOpenForWriting);
  EXPECT_EQ(fake.OpenHandles(), 1U);
  EXPECT_EQ(fake.files["pair.out"].content, "");
  // The buffer was emptied: closing again only closes the handle.
  file.CloseFile();
  EXPECT_EQ(file.state(), State::kClosed);
  EXPECT_EQ(Calls("WriteFile"), 1U);
  EXPECT_EQ(fake.files["pair.out"].content, "");
}

// Short writes are finished; a write-out that fails after part of it went out leaves no
// fragment on disk, while a device keeps what reached it.
struct ShortWriteCase {
  const char* name;
  FileType type;
  std::uint32_t writeChunk;
  std::int32_t width;
  std::optional<FakePlatform::Failure> failure;       // calls: Create 0, GetFileType 1, writes
  std::optional<FakePlatform::Failure> laterFailure;  // the cut-back
  std::int32_t code;
  std::string content;
  std::size_t cutBacks;
  // What a successful write says went out, when more than was asked for.
  std::optional<std::uint32_t> writeClaims = std::nullopt;
};

TEST(DataFileWriteOutTest, AShortWriteGoesOnAndAFailureAfterItCutsTheFileBack) {
  using Failure = FakePlatform::Failure;
  const std::string count = "46475828386\r\n";
  const std::string padded = std::string(190, ' ') + count;
  const ShortWriteCase cases[] = {
      {"short writes", FileType::kDisk, 5, 0, std::nullopt, std::nullopt, 0, count, 0},
      {"failure after 5 bytes", FileType::kDisk, 5, 0, Failure{3, 112}, std::nullopt, 112, "", 1},
      {"failure of the first write", FileType::kDisk, 5, 0, Failure{2, 112}, std::nullopt, 112, "",
       0},
      {"a write that moves nothing", FileType::kDisk, 0, 0, std::nullopt, std::nullopt, 112, "", 0},
      {"the cut-back fails too", FileType::kDisk, 5, 0, Failure{3, 223}, Failure{4, 5}, 223,
       "46475", 1},
      // Writes of 50, 50, 28 at the 128th byte; the close's 75 fail after their first 50.
      {"back to the earlier write-out", FileType::kDisk, 50, 203, Failure{6, 112}, std::nullopt,
       112, padded.substr(0, 128), 1},
      // The text ends at byte 128 and goes out whole; the line end fails at the close, having
      // moved nothing, so there is nothing to cut back.
      {"a count that ends at byte 128", FileType::kDisk, UINT32_MAX, 128, Failure{3, 112},
       std::nullopt, 112, std::string(117, ' ') + "46475828386", 0},
      {"a device keeps its part", FileType::kChar, 5, 0, Failure{3, 112}, std::nullopt, 112,
       "46475", 0},
      // A write that fails having moved part of its bytes: a file is cut back, a device keeps
      // them.
      {"a failed write that moved 3 bytes", FileType::kDisk, UINT32_MAX, 0, Failure{2, 112, 3},
       std::nullopt, 112, "", 1},
      {"a device keeps what a failed write moved", FileType::kChar, UINT32_MAX, 0,
       Failure{2, 995, 3}, std::nullopt, 995, "464", 0},
      // An answer of more than was asked for: as much as was asked for may be there.
      {"a write that claims more than it was given", FileType::kDisk, UINT32_MAX, 0, std::nullopt,
       std::nullopt, 112, "", 1, 1000},
  };
  for (const ShortWriteCase& c : cases) {
    PendingIoError = 0;
    FakePlatform fake;
    fake.files["pair.out"] = {"old content", false, false, false, c.type};
    fake.writeChunk = c.writeChunk;
    fake.failure = c.failure;
    fake.laterFailure = c.laterFailure;
    fake.writeClaims = c.writeClaims;
    DataFile file{fake};
    file.BindFile("pair.out");
    file.OpenForWriting();
    file.WriteInteger(46475828386, c.width).WriteLineEnd();
    file.CloseFile();
    EXPECT_EQ(PendingIoError, c.code) << c.name;
    EXPECT_EQ(fake.files["pair.out"].content, c.content) << c.name;
    EXPECT_EQ(
        std::count_if(fake.log.begin(), fake.log.end(),
                      [](const std::string& line) { return line.rfind("SetFileLength", 0) == 0; }),
        static_cast<std::ptrdiff_t>(c.cutBacks))
        << c.name;
  }
}

TEST_F(DataFileTest, AFailedCloseHandleLeavesTheRecordClosed) {
  fake.failure = FakePlatform::Failure{3, 0xFFFFFFFF};  // Create, GetFileType, WriteFile, Close
  EXPECT_EQ(WriteAndClose(file, fake, 7, 0), "7\r\n");
  EXPECT_EQ(PendingIoError, -1);
  EXPECT_EQ(file.state(), State::kClosed);
}

TEST_F(DataFileTest, OperationsInTheWrongStateOnlySetTheirCode) {
  const auto code = [](auto operation) {
    PendingIoError = 0;
    operation();
    return PendingIoError;
  };
  EXPECT_EQ(code([&] { file.OpenForReading(); }), 102);
  EXPECT_EQ(code([&] { file.OpenForWriting(); }), 102);
  EXPECT_EQ(code([&] { file.CloseFile(); }), 103);
  EXPECT_EQ(code([&] { file.WriteLineEnd(); }), 103);
  EXPECT_EQ(code([&] { EXPECT_EQ(file.ReadInteger(), 0); }), 104);
  EXPECT_EQ(code([&] { file.WriteInteger(1, 0); }), 105);

  file.BindFile("pair.out");
  EXPECT_EQ(code([&] { file.CloseFile(); }), 103);
  EXPECT_EQ(code([&] { file.WriteLineEnd(); }), 103);
  EXPECT_EQ(code([&] { file.WriteInteger(1, 0); }), 105);
  EXPECT_EQ(code([&] { EXPECT_EQ(file.ReadInteger(), 0); }), 104);

  file.OpenForWriting();
  EXPECT_EQ(code([&] { EXPECT_EQ(file.ReadInteger(), 0); }), 104);

  fake.files["pair.in"].content = "3";
  file.BindFile("pair.in");
  file.OpenForReading();
  EXPECT_EQ(code([&] { file.WriteInteger(1, 0); }), 105);
  EXPECT_EQ(code([&] { file.WriteLineEnd(); }), 105);
  EXPECT_EQ(file.ReadInteger(), 3);
  EXPECT_EQ(Calls("WriteFile"), 0U);
}

TEST_F(DataFileTest, OpeningAnOpenRecordClosesItFirst) {
  fake.files["pair.in"].content = "3";
  file.BindFile("pair.out");
  file.OpenForWriting();
  file.WriteInteger(9, 0);
  file.OpenForWriting();  // the 9 goes out before the file is created anew
  EXPECT_EQ(Calls("WriteFile"), 1U);
  EXPECT_EQ(fake.OpenHandles(), 1U);
  file.CloseFile();
  EXPECT_EQ(fake.files["pair.out"].content, "");
  EXPECT_EQ(PendingIoError, 0);
}

}  // namespace
}  // namespace pair
