#include <benchmark/benchmark.h>

#include <array>
#include <cstddef>
#include <cstdint>

#include "counting/pair_count.h"
#include "references/pair_count_by_definition.h"

namespace {

// The same limit on every call: the processor learns every branch of the count, as no run of
// the program can. Kept beside the fresh limits below, to show what the learning is worth.
void BM_CountPairsSameLimit(benchmark::State& state) {
  const auto limit = static_cast<std::int32_t>(state.range(0));
  for (auto _ : state) {
    benchmark::DoNotOptimize(pair::CountPairs(limit));
  }
}

// A fresh limit on every call, as a run sees it: a fixed sequence of limits spread over
// [low, high] by the golden ratio, in an order that no branch predictor learns. 4096 limits
// are far more than a predictor's history holds, and fill only 16 KiB of cache.
constexpr std::size_t kFreshLimits = 4096;

std::array<std::int32_t, kFreshLimits> FreshLimits(std::int64_t low, std::int64_t high) {
  std::array<std::int32_t, kFreshLimits> limits{};
  const auto width = static_cast<std::uint64_t>(high - low + 1);
  std::uint64_t phase = 0;
  for (std::int32_t& limit : limits) {
    phase += 0x9E3779B97F4A7C15U;  // 2^64 / golden ratio: each step lands far from the last
    limit =
        static_cast<std::int32_t>(low + static_cast<std::int64_t>((phase >> 32U) * width >> 32U));
  }
  return limits;
}

void BM_CountPairsFreshLimits(benchmark::State& state) {
  const std::array<std::int32_t, kFreshLimits> limits = FreshLimits(state.range(0), state.range(1));
  std::size_t next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(pair::CountPairs(limits[next]));
    next = (next + 1) % kFreshLimits;
  }
}

void BM_CountPairsByDefinition(benchmark::State& state) {
  const auto limit = static_cast<std::int32_t>(state.range(0));
  for (auto _ : state) {
    benchmark::DoNotOptimize(pair::reference::CountPairsByDefinition(limit));
  }
}

void SameLimits(benchmark::internal::Benchmark* benchmark) {
  for (std::int64_t limit = 1000; limit <= 1000000000; limit *= 10) {
    benchmark->Arg(limit);
  }
  benchmark->Arg(2147483647);
}

// Each decade from 1000 on, the last up to the top of the range, and the top 2^20 limits.
void FreshRanges(benchmark::internal::Benchmark* benchmark) {
  for (std::int64_t low = 1000; low <= 100000000; low *= 10) {
    benchmark->Args({low, 10 * low - 1});
  }
  benchmark->Args({1000000000, 2147483647});
  benchmark->Args({2147483647 - (1 << 20) + 1, 2147483647});
}

void DefinitionLimits(benchmark::internal::Benchmark* benchmark) {
  for (const std::int64_t limit : {100, 300, 1000, 3000, 10000}) {
    benchmark->Arg(limit);
  }
}

}  // namespace

BENCHMARK(BM_CountPairsSameLimit)->Apply(SameLimits)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CountPairsFreshLimits)->Apply(FreshRanges)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CountPairsByDefinition)->Apply(DefinitionLimits)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
