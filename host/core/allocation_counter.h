// Counts the program's calls of the global operator new and delete, so that
// a host or a test can show that a piece of code allocates nothing. The
// counting operator new is in core/allocation_hook.cpp (the library
// corvane_allocation_hook), linked only into the programs that count;
// without it nothing is counted.
#pragma once

#include <cstdint>

namespace corvane::host {

// Whether this program's operator new is the counting one.
bool allocationHookLinked();

// Totals since the program started: the calls made while some scope was
// armed, or on a thread that counts all its own.
int64_t countedAllocations();
int64_t countedDeallocations();

// The calling thread counts every allocation of its own from now on (the
// live host's audio thread).
void countThisThread();

// Arms counting on every thread for its lifetime (scopes may nest) and
// reports what happened while it was alive.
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

// What the counting operator new and delete call; for that file only.
namespace allocation_hook {
void markLinked();
void noteAllocation();
void noteDeallocation(const void* pointer);
}  // namespace allocation_hook

}  // namespace corvane::host
