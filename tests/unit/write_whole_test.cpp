#include "datafiles/write_whole.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "fake/fake_platform.h"

namespace pair {
namespace {

using testing::FakePlatform;

// Every byte goes out through as many writes as it takes; `moved` grows by each byte that went
// out, a failed write's own included, and by all that was asked for when a write answers more.
TEST(WriteWholeTest, WritesEveryByteAndCountsWhatWentOut) {
  struct Case {
    const char* name;
    std::uint32_t writeChunk;
    std::optional<FakePlatform::Failure> failure;  // calls: Create 0, then the writes
    std::optional<std::uint32_t> writeClaims;
    std::uint32_t code;
    std::uint64_t moved;
    std::string content;
    std::size_t writes;
  };
  const std::string text = "46475828386\r\n";
  const Case cases[] = {
      {"at once", UINT32_MAX, std::nullopt, std::nullopt, 0, 13, text, 1},
      {"five at a time", 5, std::nullopt, std::nullopt, 0, 13, text, 3},
      {"a failure after five", 5, FakePlatform::Failure{2, 112}, std::nullopt, 112, 5, "46475", 2},
      {"a failed write that moved 3", UINT32_MAX, FakePlatform::Failure{1, 995, 3}, std::nullopt,
       995, 3, "464", 1},
      {"a write that moves nothing", 0, std::nullopt, std::nullopt, kErrorDiskFull, 0, "", 1},
      {"a write that claims more than it was given", UINT32_MAX, std::nullopt, 1000, kErrorDiskFull,
       13, text, 1},
  };
  for (const Case& c : cases) {
    FakePlatform fake;
    fake.files["pair.out"] = {};
    fake.writeChunk = c.writeChunk;
    fake.failure = c.failure;
    fake.writeClaims = c.writeClaims;
    const Handle handle = fake.CreateFileForWriting("pair.out");
    // What earlier write-outs moved stays counted.
    constexpr std::uint64_t kBefore = 128;
    std::uint64_t moved = kBefore;
    const std::uint32_t code =
        WriteWhole(fake, handle, reinterpret_cast<const std::uint8_t*>(text.data()),
                   static_cast<std::uint32_t>(text.size()), moved);
    EXPECT_EQ(code, c.code) << c.name;
    EXPECT_EQ(moved, kBefore + c.moved) << c.name;
    EXPECT_EQ(fake.files["pair.out"].content, c.content) << c.name;
    std::size_t writes = 0;
    for (const std::string& line : fake.log) {
      if (line.rfind("WriteFile", 0) == 0) {
        ++writes;
      }
    }
    EXPECT_EQ(writes, c.writes) << c.name;
  }
}

}  // namespace
}  // namespace pair
