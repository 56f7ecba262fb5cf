#pragma once

// The coverage build (PAIR_COVERAGE) keeps its line counts in memory until the process exits,
// and both layers end the process with a call that runs no exit handler: they write the counts
// first, after the program's last call of its own. In any other build this is nothing.

#ifdef PAIR_COVERAGE
extern "C" void __gcov_dump();  // NOLINT(bugprone-reserved-identifier): gcov's own name
#endif

namespace pair {

inline void WriteCoverageCounts() {
#ifdef PAIR_COVERAGE
  __gcov_dump();
#endif
}

}  // namespace pair
