// Replaces the global operator new and delete with malloc-based versions that
// count while an AllocationScope is alive.
#include "support/allocation_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

#ifdef _WIN32
#include <malloc.h>
#endif

namespace corvane::testing {
namespace {

// Routes the replaced global new and delete through malloc and free and counts the calls while at
// least one AllocationScope exists. Each operator ends in one of a few helpers, which update the
// counters first and then get or free the memory. The counters cover all threads of the program,
// and scopes may overlap because armedScopes is a count. They are constant-initialized atomics, so
// an allocation made during static initialization finds them ready. Nothing on the counting path
// may allocate, or operator new would call itself.
std::atomic<int> armedScopes{0};
std::atomic<int64_t> allocationCount{0};
std::atomic<int64_t> deallocationCount{0};

void noteAllocation() {
    if (armedScopes.load(std::memory_order_relaxed) > 0) {
        allocationCount.fetch_add(1, std::memory_order_relaxed);
    }
}

// Deleting null frees nothing, so it is not counted.
void noteDeallocation(void* pointer) {
    if (pointer != nullptr && armedScopes.load(std::memory_order_relaxed) > 0) {
        deallocationCount.fetch_add(1, std::memory_order_relaxed);
    }
}

// Counts attempts, not successes: a failed call counts, and so does each retry made by allocate.
void* allocateOrNull(std::size_t size) {
    noteAllocation();
    // malloc(0) may return null, which allocate would take for a lack of memory.
    return std::malloc(size == 0 ? 1 : size);
}

void* allocate(std::size_t size) {
    for (;;) {
        if (void* memory = allocateOrNull(size)) {
            return memory;
        }
        // The handler is fetched anew on each turn because it may install another one or remove
        // itself. It can free memory for the next attempt or throw to end the loop.
        std::new_handler handler = std::get_new_handler();
        if (handler == nullptr) {
            throw std::bad_alloc();
        }
        handler();
    }
}

void* allocateAlignedOrNull(std::size_t size, std::align_val_t alignment) {
    noteAllocation();
    const auto align = static_cast<std::size_t>(alignment);
    // Rounds up to a multiple of the alignment, as aligned_alloc may require: 20 bytes at
    // alignment 16 become 32, and 0 bytes become 16.
    const std::size_t rounded = ((size == 0 ? 1 : size) + align - 1) / align * align;
#ifdef _WIN32
    return _aligned_malloc(rounded, align);
#else
    return std::aligned_alloc(align, rounded);
#endif
}

void* allocateAligned(std::size_t size, std::align_val_t alignment) {
    for (;;) {
        if (void* memory = allocateAlignedOrNull(size, alignment)) {
            return memory;
        }
        std::new_handler handler = std::get_new_handler();
        if (handler == nullptr) {
            throw std::bad_alloc();
        }
        handler();
    }
}

void release(void* pointer) {
    noteDeallocation(pointer);
    std::free(pointer);
}

// Memory from _aligned_malloc must go back through _aligned_free, so aligned blocks keep their own
// release path.
void releaseAligned(void* pointer) {
    noteDeallocation(pointer);
#ifdef _WIN32
    _aligned_free(pointer);
#else
    std::free(pointer);
#endif
}

}  // namespace

int64_t countedAllocations() {
    return allocationCount.load();
}
int64_t countedDeallocations() {
    return deallocationCount.load();
}

// The totals are never reset; a scope notes where they stand before it arms the counting.
AllocationScope::AllocationScope()
    : allocationsAtStart_(countedAllocations()), deallocationsAtStart_(countedDeallocations()) {
    armedScopes.fetch_add(1);
}

AllocationScope::~AllocationScope() {
    armedScopes.fetch_sub(1);
}

}  // namespace corvane::testing

using corvane::testing::allocate;
using corvane::testing::allocateAligned;
using corvane::testing::allocateAlignedOrNull;
using corvane::testing::allocateOrNull;
using corvane::testing::release;
using corvane::testing::releaseAligned;

void* operator new(std::size_t size) {
    return allocate(size);
}
void* operator new[](std::size_t size) {
    return allocate(size);
}
// The nothrow forms make a single attempt and return null on failure, without calling the new
// handler, so nothing is thrown out of a noexcept function.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return allocateOrNull(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return allocateOrNull(size);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
    return allocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    return allocateAligned(size, alignment);
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return allocateAlignedOrNull(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return allocateAlignedOrNull(size, alignment);
}

void operator delete(void* pointer) noexcept {
    release(pointer);
}
void operator delete[](void* pointer) noexcept {
    release(pointer);
}
// The size is not needed, since free knows its block; the sized forms are replaced so that they
// too are counted.
void operator delete(void* pointer, std::size_t) noexcept {
    release(pointer);
}
void operator delete[](void* pointer, std::size_t) noexcept {
    release(pointer);
}
void operator delete(void* pointer, const std::nothrow_t&) noexcept {
    release(pointer);
}
void operator delete[](void* pointer, const std::nothrow_t&) noexcept {
    release(pointer);
}
// Overloads with an alignment match the aligned forms of new and must end in releaseAligned.
void operator delete(void* pointer, std::align_val_t) noexcept {
    releaseAligned(pointer);
}
void operator delete[](void* pointer, std::align_val_t) noexcept {
    releaseAligned(pointer);
}
void operator delete(void* pointer, std::size_t, std::align_val_t) noexcept {
    releaseAligned(pointer);
}
void operator delete[](void* pointer, std::size_t, std::align_val_t) noexcept {
    releaseAligned(pointer);
}
void operator delete(void* pointer, std::align_val_t, const std::nothrow_t&) noexcept {
    releaseAligned(pointer);
}
void operator delete[](void* pointer, std::align_val_t, const std::nothrow_t&) noexcept {
    releaseAligned(pointer);
}
