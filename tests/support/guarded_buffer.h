// Floats that end exactly where an inaccessible page begins, so that reading
// or writing one entry past the end faults at once.
#pragma once

#include <cstddef>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace corvane::testing {

// The constructor maps whole pages plus one more, bars access to that last page, and then places
// the floats so that their end meets it. data_ is set only after both system calls succeed, so
// callers check ready() before using data(). The destructor releases the mapping through base_,
// and copying is deleted because two owners would release it twice.
class GuardedFloats {
  public:
    GuardedFloats(std::size_t count, float fill) {
        const std::size_t page = pageSize();
        const std::size_t bytes = count * sizeof(float);
        // Rounds up to whole pages but counts in bytes: with 4096-byte pages, 100 floats take 400
        // bytes and give 4096, and a count of 0 gives 0.
        dataPages_ = (bytes + page - 1) / page * page;
        mappedBytes_ = dataPages_ + page;
#ifdef _WIN32
        void* base = VirtualAlloc(nullptr, mappedBytes_, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
        if (base == nullptr) {
            return;
        }
        // Stored before the protection step, so the destructor still releases the memory if that
        // step fails.
        base_ = base;
        DWORD previous = 0;
        if (!VirtualProtect(static_cast<char*>(base) + dataPages_, page, PAGE_NOACCESS,
                            &previous)) {
            return;
        }
#else
        void* base =
            mmap(nullptr, mappedBytes_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (base == MAP_FAILED) {
            return;
        }
        base_ = base;
        if (mprotect(static_cast<char*>(base) + dataPages_, page, PROT_NONE) != 0) {
            return;
        }
#endif
        // With 100 floats and 4096-byte pages this is base + 3696, leaving the unused bytes in
        // front.
        data_ = reinterpret_cast<float*>(static_cast<char*>(base) + dataPages_ - bytes);
        for (std::size_t i = 0; i < count; ++i) {
            data_[i] = fill;
        }
    }
    ~GuardedFloats() {
        if (base_ == nullptr) {
            return;
        }
#ifdef _WIN32
        // MEM_RELEASE requires a size of 0 and the address that VirtualAlloc returned.
        VirtualFree(base_, 0, MEM_RELEASE);
#else
        munmap(base_, mappedBytes_);
#endif
    }
    GuardedFloats(const GuardedFloats&) = delete;
    GuardedFloats& operator=(const GuardedFloats&) = delete;

    bool ready() const {
        return data_ != nullptr;
    }
    float* data() const {
        return data_;
    }

  private:
    static std::size_t pageSize() {
#ifdef _WIN32
        SYSTEM_INFO info;
        GetSystemInfo(&info);
        return info.dwPageSize;
#else
        return static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
#endif
    }

    void* base_ = nullptr;
    float* data_ = nullptr;
    std::size_t dataPages_ = 0;
    std::size_t mappedBytes_ = 0;
};

}  // namespace corvane::testing
