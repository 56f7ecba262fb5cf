// The POSIX layer's methods on real descriptors, where the program's own runs cannot take every
// path: GetFileType of a descriptor other than the one just opened for writing, and
// SetFileLength, which a run reaches only when a write-out moved part of the count and failed.

#include "platform/platform_posix.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

namespace pair {
namespace {

namespace fs = std::filesystem;

// Both ends of a pipe or of a pair of connected sockets, closed at the end of the test.
struct DescriptorPair {
  std::array<int, 2> ends = {-1, -1};
  DescriptorPair(const DescriptorPair&) = delete;
  DescriptorPair& operator=(const DescriptorPair&) = delete;
  DescriptorPair(DescriptorPair&&) = delete;
  DescriptorPair& operator=(DescriptorPair&&) = delete;
  explicit DescriptorPair(bool sockets) {
    const int made =
        sockets ? ::socketpair(AF_UNIX, SOCK_STREAM, 0, ends.data()) : ::pipe(ends.data());
    EXPECT_EQ(made, 0) << std::strerror(errno);
  }
  ~DescriptorPair() {
    for (const int end : ends) {
      if (end != -1) {
        ::close(end);
      }
    }
  }
};

class PosixPlatformTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "pair-posix-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr) << std::strerror(errno);
    directory_ = pattern;
  }

  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(directory_, ignored);
  }

  [[nodiscard]] std::string PathOf(const char* name) const { return (directory_ / name).string(); }

  [[nodiscard]] std::string ContentOf(const char* name) const {
    std::ifstream file(directory_ / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  }

  // Writes `text` whole in one call, as the record's write-outs of the count do.
  bool Write(Handle handle, std::string_view text) {
    std::uint32_t written = 0;
    return platform.WriteFile(handle, reinterpret_cast<const std::uint8_t*>(text.data()),
                              static_cast<std::uint32_t>(text.size()), written) &&
           written == text.size();
  }

  PosixPlatform platform;
  fs::path directory_;
};

TEST_F(PosixPlatformTest, TheTypeOfADescriptorNotJustOpenedForWritingComesFromItsStatus) {
  { std::ofstream(directory_ / "data") << "5"; }
  const Handle disk = platform.CreateFileForReading(PathOf("data").c_str());
  ASSERT_NE(disk, kInvalidHandle);
  EXPECT_EQ(platform.GetFileType(disk), FileType::kDisk);
  EXPECT_TRUE(platform.CloseHandle(disk));

  const Handle device = platform.CreateFileForReading("/dev/null");
  ASSERT_NE(device, kInvalidHandle);
  EXPECT_EQ(platform.GetFileType(device), FileType::kChar);
  EXPECT_TRUE(platform.CloseHandle(device));

  const DescriptorPair pipe(false);
  EXPECT_EQ(platform.GetFileType(pipe.ends[1]), FileType::kPipe);
  const DescriptorPair sockets(true);
  EXPECT_EQ(platform.GetFileType(sockets.ends[0]), FileType::kPipe);
}

TEST_F(PosixPlatformTest, TheTypeOfAClosedDescriptorIsUnknownWithItsCode) {
  DescriptorPair pipe(false);
  const int closed = pipe.ends[0];
  ASSERT_EQ(::close(closed), 0);
  pipe.ends[0] = -1;
  // Nothing takes the number before the call: nothing is opened in between.
  EXPECT_EQ(platform.GetFileType(closed), FileType::kUnknown);
  EXPECT_EQ(platform.GetLastError(), kErrorInvalidHandle);
}

// The mode kept from the open answers for that descriptor only while it is open: a number that
// is reused after the close is asked again.
TEST_F(PosixPlatformTest, AClosedOutputsTypeIsNotTakenForTheNextDescriptorOfItsNumber) {
  const Handle output = platform.CreateFileForWriting(PathOf("pair.out").c_str());
  ASSERT_NE(output, kInvalidHandle);
  EXPECT_EQ(platform.GetFileType(output), FileType::kDisk);
  ASSERT_TRUE(platform.CloseHandle(output));
  const DescriptorPair pipe(false);
  ASSERT_EQ(pipe.ends[0], output) << "the pipe does not reuse the closed output's number";
  EXPECT_EQ(platform.GetFileType(pipe.ends[0]), FileType::kPipe);
}

TEST_F(PosixPlatformTest, SetFileLengthCutsTheFileBackAndWritesGoOnFromThere) {
  const Handle output = platform.CreateFileForWriting(PathOf("pair.out").c_str());
  ASSERT_NE(output, kInvalidHandle);
  ASSERT_TRUE(Write(output, "46475828386\r\n"));
  EXPECT_TRUE(platform.SetFileLength(output, 5));
  EXPECT_EQ(ContentOf("pair.out"), "46475");
  ASSERT_TRUE(Write(output, "xy"));
  EXPECT_EQ(ContentOf("pair.out"), "46475xy");
  EXPECT_TRUE(platform.SetFileLength(output, 0));
  ASSERT_TRUE(Write(output, "z"));
  EXPECT_TRUE(platform.CloseHandle(output));
  EXPECT_EQ(ContentOf("pair.out"), "z");
}

TEST_F(PosixPlatformTest, SetFileLengthOfAPipeFailsWithItsCode) {
  const DescriptorPair pipe(false);
  EXPECT_FALSE(platform.SetFileLength(pipe.ends[1], 0));
  // EINVAL, ERROR_INVALID_PARAMETER.
  EXPECT_EQ(platform.GetLastError(), 87U);
}

}  // namespace
}  // namespace pair
