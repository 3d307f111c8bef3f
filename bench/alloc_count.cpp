// Counts every heap allocation of the benchmark process, so a benchmark can
// report how many its steady state makes. In its own file: where the
// replacement is visible, g++ 12 mistakes the library's deletes for mismatches.

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long> g_allocations{0};
}  // namespace

// The library's operator delete frees with std::free, which matches.
void* operator new(std::size_t n) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}

long benchAllocations() { return g_allocations.load(std::memory_order_relaxed); }
