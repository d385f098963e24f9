#pragma once

// Counts every call of the global operator new of this executable (all forms), so that a test
// can tell whether a stretch of code allocated anything.

#include <cstddef>

namespace ringfold::allocation {

struct AllocationCount {
  std::size_t calls = 0;
  std::size_t bytes = 0;
};

// The allocations made since the program began.
AllocationCount allocationsSoFar();

// The allocations made while an object lives (taken when asked).
class AllocationScope {
 public:
  AllocationScope() : start_(allocationsSoFar()) {}
  AllocationCount made() const {
    const AllocationCount now = allocationsSoFar();
    return {now.calls - start_.calls, now.bytes - start_.bytes};
  }

 private:
  AllocationCount start_;
};

}  // namespace ringfold::allocation
