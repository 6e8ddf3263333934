// The allocation counters, shared by the counting operator new and those who
// read them.
#include "core/allocation_counter.h"

#include <atomic>

namespace corvane::host {
namespace {

// Keeps process-wide totals of allocations and deallocations, raised only while a scope is armed
// or the calling thread has opted in. The atomics start from constants, so operator new may count,
// and the hook may mark itself linked, before other static objects are built.
std::atomic<bool> hookLinked{false};
std::atomic<int> armedScopes{0};
std::atomic<int64_t> allocationCount{0};
std::atomic<int64_t> deallocationCount{0};
thread_local bool threadCounts = false;

bool counting() {
    return threadCounts || armedScopes.load(std::memory_order_relaxed) > 0;
}

}  // namespace

bool allocationHookLinked() {
    return hookLinked.load();
}

int64_t countedAllocations() {
    return allocationCount.load();
}

int64_t countedDeallocations() {
    return deallocationCount.load();
}

// There is no way back: the flag stays set until the thread ends.
void countThisThread() {
    threadCounts = true;
}

// Totals are never reset; a scope remembers where they stood, so nested scopes each get their own
// difference.
AllocationScope::AllocationScope()
    : allocationsAtStart_(countedAllocations()), deallocationsAtStart_(countedDeallocations()) {
    armedScopes.fetch_add(1);
}

AllocationScope::~AllocationScope() {
    armedScopes.fetch_sub(1);
}

namespace allocation_hook {

void markLinked() {
    hookLinked = true;
}

void noteAllocation() {
    if (counting()) {
        allocationCount.fetch_add(1, std::memory_order_relaxed);
    }
}

void noteDeallocation(const void* pointer) {
    if (pointer != nullptr && counting()) {
        deallocationCount.fetch_add(1, std::memory_order_relaxed);
    }
}

}  // namespace allocation_hook
}  // namespace corvane::host
