/*
 * Replaces the global new and delete with malloc and free, adding one to an atomic count per call
 * to new while counting is on; start zeroes the count and switches counting on, stop switches it
 * off and returns the total.
 */
#include "support/allocation_counter.hpp"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};
}  // namespace

// g++ takes the malloc/free pair inside them for a mismatch once inlined.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void* operator new(std::size_t n) {
  if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1, std::memory_order_relaxed);
  // malloc(0) may return null, which would throw here, so an empty request asks for one byte.
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace testsupport {

void AllocationCounter::start() {
  g_allocations = 0;
  g_counting = true;
}

long AllocationCounter::stop() {
  g_counting = false;
  return g_allocations.load();
}

}  // namespace testsupport
