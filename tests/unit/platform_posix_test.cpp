// The POSIX layer's methods on real descriptors, where the program's own runs cannot take every
// path: GetFileType of a descriptor other than the one just opened for writing, and
// SetFileLength, which a run reaches only when a write-out moved part of the count and failed;
// and the opens in a process started with standard descriptors closed, which no run can see.

#include "platform/platform_posix.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/wait.h>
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
#include <vector>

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

// What a child with some standard descriptors closed saw: the handles of both opens, held
// open together, and which of 0, 1 and 2 were open after them.
struct OpensWithClosedStandardDescriptors {
  std::array<Handle, 2> handles = {kInvalidHandle, kInvalidHandle};
  std::array<bool, 3> open = {};
};

TEST_F(PosixPlatformTest, NoDataFileTakesTheNumberOfAClosedStandardDescriptor) {
  { std::ofstream(directory_ / "pair.in") << "5"; }
  const std::string input = PathOf("pair.in");
  const std::string output = PathOf("pair.out");
  const std::vector<int> closedSets[] = {{0, 1, 2}, {2}, {1, 2}, {0}};
  for (const std::vector<int>& closed : closedSets) {
    DescriptorPair report(false);
    ASSERT_GT(report.ends[0], 2);
    ASSERT_GT(report.ends[1], 2);
    const pid_t child = ::fork();
    ASSERT_NE(child, -1) << std::strerror(errno);
    if (child == 0) {
      for (const int descriptor : closed) {
        ::close(descriptor);
      }
      PosixPlatform own;
      OpensWithClosedStandardDescriptors seen;
      seen.handles[0] = own.CreateFileForReading(input.c_str());
      seen.handles[1] = own.CreateFileForWriting(output.c_str());
      for (int descriptor = 0; descriptor < 3; ++descriptor) {
        seen.open.at(static_cast<std::size_t>(descriptor)) = ::fcntl(descriptor, F_GETFD) != -1;
      }
      const bool sent = ::write(report.ends[1], &seen, sizeof seen) == sizeof seen;
      ::_exit(sent ? 0 : 1);
    }
    ::close(report.ends[1]);
    report.ends[1] = -1;
    OpensWithClosedStandardDescriptors seen;
    const ssize_t got = ::read(report.ends[0], &seen, sizeof seen);
    int status = -1;
    ASSERT_EQ(::waitpid(child, &status, 0), child) << std::strerror(errno);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child's status " << status;
    ASSERT_EQ(got, static_cast<ssize_t>(sizeof seen));
    const std::string set = ::testing::PrintToString(closed);
    EXPECT_GT(seen.handles[0], 2) << "pair.in, with " << set << " closed";
    EXPECT_GT(seen.handles[1], 2) << "pair.out, with " << set << " closed";
    for (const int descriptor : closed) {
      EXPECT_FALSE(seen.open.at(static_cast<std::size_t>(descriptor)))
          << descriptor << " was left open, with " << set << " closed";
    }
  }
}

}  // namespace
}  // namespace pair
