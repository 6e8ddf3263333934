// The validator program's own global operator new and delete: they count
// while the meter is armed. A module file reaches them only when it does not
// bind its own (a shared library without a private runtime).
#include <cstdlib>
#include <new>

#include "validate/allocation_meter.h"

namespace {

void* allocate(std::size_t size) {
    if (corvane::validate::AllocationMeter::armed.load(std::memory_order_relaxed)) {
        corvane::validate::AllocationMeter::count.fetch_add(1, std::memory_order_relaxed);
    }
    void* memory = std::malloc(size != 0 ? size : 1);
    if (memory == nullptr) {
        throw std::bad_alloc();
    }
    return memory;
}

const bool linked = [] {
    corvane::validate::AllocationMeter::hookLinked = true;
    return true;
}();

}  // namespace

void* operator new(std::size_t size) {
    return allocate(size);
}
void* operator new[](std::size_t size) {
    return allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return allocate(size);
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
