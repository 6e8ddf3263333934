// Counts calls of the global operator new and delete while a counter is armed,
// so that a test can show that a piece of code allocates nothing.
#pragma once

#include <cstdint>

namespace corvane::testing {

// Totals since the program started, counted only while some scope is armed.
int64_t countedAllocations();
int64_t countedDeallocations();

// Arms counting for its lifetime (scopes may nest) and reports what happened
// on any thread while it was alive.
class AllocationScope {
  public:
    AllocationScope();
    ~AllocationScope();
    AllocationScope(const AllocationScope&) = delete;
    AllocationScope& operator=(const AllocationScope&) = delete;

    int64_t allocations() const { return countedAllocations() - allocationsAtStart_; }
    int64_t deallocations() const { return countedDeallocations() - deallocationsAtStart_; }

  private:
    int64_t allocationsAtStart_;
    int64_t deallocationsAtStart_;
};

}  // namespace corvane::testing
