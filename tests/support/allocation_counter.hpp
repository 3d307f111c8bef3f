#pragma once
// Counts the heap allocations made between start and stop. The test
// executables that link support/allocation_counter.cpp (listed in
// tests/CMakeLists.txt) replace the global allocation functions with counting
// ones; in any other executable this does not link.

namespace testsupport {

class AllocationCounter {
 public:
  void start();
  // The allocations since start.
  long stop();
};

}  // namespace testsupport
