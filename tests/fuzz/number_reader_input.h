#pragma once

#include <cstddef>
#include <cstdint>

namespace pair::testing {

// An input of number_reader_fuzzer, as make_seed_corpus.py writes its seeds: byte 0 picks how
// many split sizes follow (1 to 4), each byte of them a size from 1 to 128; the rest is the
// content of "pair.in". The number of split sizes that byte 0 picks:
constexpr std::size_t SplitSizeCount(std::uint8_t first) { return first % 4U + 1U; }

}  // namespace pair::testing
