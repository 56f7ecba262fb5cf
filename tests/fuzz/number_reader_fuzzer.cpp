// Feeds arbitrary "pair.in" contents, read in arbitrary split sizes, to DataFile::ReadInteger
// and checks the value, the pending code and the number of reads against a plain reference.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "datafiles/data_file.h"
#include "datafiles/pending_io_error.h"
#include "fake/fake_platform.h"
#include "fuzz/number_reader_input.h"
#include "references/number_syntax.h"

namespace {

constexpr std::uint8_t kEndOfFileMark = 26;
constexpr std::uint8_t kLargestBlank = 32;

[[noreturn]] void Fail(const char* what, long long got, long long expected) {
  static_cast<void>(std::fprintf(stderr, "number_reader_fuzzer: %s is %lld, expected %lld\n", what,
                                 got, expected));
  __builtin_trap();
}

// The fewest ReadFile calls of at most kBufferSize bytes, in the given split sizes, that any
// reader needs to see the byte the first word ends at: the first blank or byte 26 after it, or
// without a word the first byte 26. Without such a byte the whole content has to arrive, and a
// last call that brings nothing.
std::size_t NeededReads(std::string_view content, const std::vector<std::uint32_t>& sizes) {
  std::size_t i = 0;
  while (i < content.size() && static_cast<std::uint8_t>(content[i]) != kEndOfFileMark &&
         static_cast<std::uint8_t>(content[i]) <= kLargestBlank) {
    ++i;
  }
  if (i < content.size() && static_cast<std::uint8_t>(content[i]) != kEndOfFileMark) {
    while (i < content.size() && static_cast<std::uint8_t>(content[i]) > kLargestBlank) {
      ++i;
    }
  }
  const bool endsAtAByte = i < content.size();
  const std::size_t needed = endsAtAByte ? i + 1 : content.size();
  std::size_t reads = 0;
  std::size_t arrived = 0;
  while (arrived < needed) {
    arrived += std::min<std::size_t>(pair::DataFile::kBufferSize, sizes[reads % sizes.size()]);
    ++reads;
  }
  return endsAtAByte ? reads : reads + 1;
}

}  // namespace

// Input: as number_reader_input.h says.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) {
    return 0;
  }
  const std::size_t sizeCount = pair::testing::SplitSizeCount(data[0]);
  if (size < 1 + sizeCount) {
    return 0;
  }
  std::vector<std::uint32_t> sizes;
  for (std::size_t k = 0; k < sizeCount; ++k) {
    sizes.push_back(data[1 + k] % 128U + 1U);
  }
  const std::string content(reinterpret_cast<const char*>(data + 1 + sizeCount),
                            size - 1 - sizeCount);

  pair::testing::FakePlatform fake;
  fake.files["pair.in"].content = content;
  fake.readSizes = sizes;
  pair::PendingIoError = 0;
  pair::DataFile file{fake};
  file.BindFile("pair.in");
  file.OpenForReading();
  if (pair::PendingIoError != 0) {
    Fail("PendingIoError after OpenForReading", pair::PendingIoError, 0);
  }
  const std::int32_t value = file.ReadInteger();

  const pair::reference::WordValue expected = pair::reference::ReadInteger(content);
  if (pair::PendingIoError != expected.code) {
    Fail("PendingIoError", pair::PendingIoError, expected.code);
  }
  if (expected.code == 0 && value != expected.value) {
    Fail("the value read", value, expected.value);
  }
  const auto reads = static_cast<std::size_t>(
      std::count_if(fake.log.begin(), fake.log.end(),
                    [](const std::string& line) { return line.rfind("ReadFile", 0) == 0; }));
  const std::size_t neededReads = NeededReads(content, sizes);
  if (reads > neededReads) {
    Fail("the number of ReadFile calls", static_cast<long long>(reads),
         static_cast<long long>(neededReads));
  }
  if (file.state() != pair::DataFile::State::kOpenForReading) {
    Fail("the state after ReadInteger", static_cast<long long>(file.state()),
         static_cast<long long>(pair::DataFile::State::kOpenForReading));
  }
  return 0;
}
