// Global operator new and delete of corvane-live: they count the calls made
// on the audio thread and otherwise only allocate.
#include "live/allocation_count.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace corvane::live {
namespace {

// Replaces the program's global operator new and delete with forms that go through two helpers on
// top of malloc and aligned_alloc. A thread marks itself through a thread-local flag; from then on
// each of its allocations adds one to a shared counter that another thread can read. Frees are not
// counted, and the deletes all end in free, which takes memory from both helpers.
thread_local bool onAudioThread = false;
// Relaxed order is enough, since the number guards no other data.
std::atomic<int64_t> audioAllocations{0};

// The count comes before malloc, so a failed attempt counts too.
void* allocate(std::size_t size) {
    if (onAudioThread) {
        audioAllocations.fetch_add(1, std::memory_order_relaxed);
    }
    // malloc(0) may return null, which would look like a failure here; asking for one byte avoids
    // that.
    void* memory = std::malloc(size != 0 ? size : 1);
    if (memory == nullptr) {
        throw std::bad_alloc();
    }
    return memory;
}

void* allocateAligned(std::size_t size, std::align_val_t alignment) {
    if (onAudioThread) {
        audioAllocations.fetch_add(1, std::memory_order_relaxed);
    }
    const auto align = static_cast<std::size_t>(alignment);
    // aligned_alloc is given a multiple of the alignment: 20 bytes at alignment 16 become (20 +
    // 15) / 16 * 16 = 32. Size 0 rounds to 0 and then takes one whole alignment unit.
    const std::size_t rounded = (size + align - 1) / align * align;
    void* memory = std::aligned_alloc(align, rounded != 0 ? rounded : align);
    if (memory == nullptr) {
        throw std::bad_alloc();
    }
    return memory;
}

}  // namespace

// Repeated calls only set the flag again; nothing clears it.
void markAudioThread() {
    onAudioThread = true;
}

int64_t audioThreadAllocations() {
    return audioAllocations.load(std::memory_order_relaxed);
}

}  // namespace corvane::live

void* operator new(std::size_t size) {
    return corvane::live::allocate(size);
}
void* operator new[](std::size_t size) {
    return corvane::live::allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    // This form is noexcept, so a bad_alloc leaving it would end the program; it becomes null
    // instead.
    try {
        return corvane::live::allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return corvane::live::allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void* memory) noexcept {
    std::free(memory);
}
void operator delete[](void* memory) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, std::size_t) noexcept {
    std::free(memory);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
    return corvane::live::allocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    return corvane::live::allocateAligned(size, alignment);
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    try {
        return corvane::live::allocateAligned(size, alignment);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    try {
        return corvane::live::allocateAligned(size, alignment);
    } catch (...) {
        return nullptr;
    }
}
// The language calls this form when a constructor throws after the matching nothrow new.
void operator delete(void* memory, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::align_val_t) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, std::align_val_t) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::size_t, std::align_val_t) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, std::size_t, std::align_val_t) noexcept {
    std::free(memory);
}
