#include <benchmark/benchmark.h>

#include <cstdint>

#include "counting/pair_count.h"
#include "references/pair_count_by_definition.h"

namespace {

void BM_CountPairs(benchmark::State& state) {
  const auto limit = static_cast<std::int32_t>(state.range(0));
  for (auto _ : state) {
    benchmark::DoNotOptimize(pair::CountPairs(limit));
  }
}

void BM_CountPairsByDefinition(benchmark::State& state) {
  const auto limit = static_cast<std::int32_t>(state.range(0));
  for (auto _ : state) {
    benchmark::DoNotOptimize(pair::reference::CountPairsByDefinition(limit));
  }
}

void CountLimits(benchmark::internal::Benchmark* benchmark) {
  for (std::int64_t limit = 1000; limit <= 1000000000; limit *= 10) {
    benchmark->Arg(limit);
  }
  benchmark->Arg(2147483647);
}

void DefinitionLimits(benchmark::internal::Benchmark* benchmark) {
  for (const std::int64_t limit : {100, 300, 1000, 3000, 10000}) {
    benchmark->Arg(limit);
  }
}

}  // namespace

BENCHMARK(BM_CountPairs)->Apply(CountLimits)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CountPairsByDefinition)->Apply(DefinitionLimits)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
