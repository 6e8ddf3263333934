// Replaces the global operator new and delete with malloc-based versions that
// count as core/allocation_counter.h says. A module file reaches them only
// when it does not bind its own (a shared library without a private runtime).
#include <cstdlib>
#include <new>

#ifdef _WIN32
#include <malloc.h>
#endif

#include "core/allocation_counter.h"

namespace corvane::host::allocation_hook {
namespace {

// Routes the global operator new and delete through malloc and free, telling the counters about
// each call on the way. Initialising this constant marks the hook as linked during program start.
// The operators at the end are thin wrappers: throwing forms use the retrying functions, nothrow
// forms the OrNull ones. Plain and aligned memory keep separate release functions, and the two
// must not be mixed.
const bool linked = [] {
    markLinked();
    return true;
}();

void* allocateOrNull(std::size_t size) {
    noteAllocation();
    // malloc(0) may return null, which callers would take for a failure, so an empty request asks
    // for one byte.
    return std::malloc(size == 0 ? 1 : size);
}

void* allocate(std::size_t size) {
    for (;;) {
        if (void* memory = allocateOrNull(size)) {
            return memory;
        }
        // The handler may free memory, replace itself or throw, so it is fetched anew on each
        // round. The loop ends with memory, with an exception, or with bad_alloc once no handler
        // is set.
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
    // Rounds up to a multiple of the alignment, as aligned_alloc is specified to want: 20 bytes at
    // alignment 16 become 35 / 16 * 16 = 32.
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

// Null is fine here: it is not counted, and free ignores it.
void release(void* pointer) {
    noteDeallocation(pointer);
    std::free(pointer);
}

// On Windows, memory from _aligned_malloc may only go back through _aligned_free; elsewhere
// aligned_alloc pairs with plain free.
void releaseAligned(void* pointer) {
    noteDeallocation(pointer);
#ifdef _WIN32
    _aligned_free(pointer);
#else
    std::free(pointer);
#endif
}

}  // namespace
}  // namespace corvane::host::allocation_hook

using corvane::host::allocation_hook::allocate;
using corvane::host::allocation_hook::allocateAligned;
using corvane::host::allocation_hook::allocateAlignedOrNull;
using corvane::host::allocation_hook::allocateOrNull;
using corvane::host::allocation_hook::release;
using corvane::host::allocation_hook::releaseAligned;

void* operator new(std::size_t size) {
    return allocate(size);
}
void* operator new[](std::size_t size) {
    return allocate(size);
}
// Must not go through allocate(): its bad_alloc would meet noexcept and end the program, whereas
// here the caller gets null.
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
// The size can be ignored, since free needs only the pointer.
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
// The alignment argument matters only for choosing this overload, which sends the pointer to the
// release that matches allocateAligned().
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
