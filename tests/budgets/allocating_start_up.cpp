// Linked only into pair_heap_probe, the release program with one heap allocation before main:
// the heap check must fail on it, which shows that the check would notice an allocation.
#include <cstdlib>

namespace {

// Kept where the compiler must assume it is read, so that the allocation is not dropped.
void* volatile allocation = nullptr;

[[gnu::constructor]] void AllocateBeforeMain() { allocation = std::malloc(64); }

}  // namespace
